#pragma once
// One of the path bar's two switches between rows and icons. It keeps no state: neither switch
// shows which view is active.
#include <QLabel>
#include <QString>

class QToolBarWidgetTop;

class QViewChangeLabel : public QLabel {
    Q_OBJECT

public:
    explicit QViewChangeLabel(QWidget* parent = nullptr);

    void setLabelText(const QString& key) { textKey = key; }
    void setParentWidget(QToolBarWidgetTop* bar) { parentBar = bar; }
    QString labelText() const { return textKey; }

    static QString NormalImage(const QString& key);
    static QString PressedImage(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool IsRowsSwitch() const;

    QString textKey;
    QToolBarWidgetTop* parentBar = nullptr;
};
