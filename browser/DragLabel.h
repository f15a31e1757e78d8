#pragma once
// One image button of the file pane's tool bar. It acts on the left press and chooses its
// images and its action by its text key.
#include "QBaseLabel.h"

#include <QString>

class QRZToolBarWidget;

class DragLabel : public QBaseLabel {
    Q_OBJECT

public:
    DragLabel(const QString& key, QRZToolBarWidget* bar);

    void SetStatus(bool enabled);
    bool IsActionEnabled() const { return actionEnabled; }
    QString TextKey() const { return textKey; }

    enum ImageState { Image_Normal, Image_Hover, Image_Pressed, Image_Disabled };
    // Resource path of a key's image in a state; empty for a key without images.
    static QString ImagePath(const QString& key, ImageState state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowImage(ImageState state);

    QString textKey;
    bool actionEnabled = true;
    QRZToolBarWidget* toolBar = nullptr;
};
