#pragma once
// A hot-file category in the tool bar. A press shows its sub-categories in the bar's second
// row and lists the category's hot files.
#include <QLabel>
#include <QString>

class QRZToolBarWidget;

class RZHotFileCateLabel : public QLabel {
public:
    RZHotFileCateLabel(const QString& text, QRZToolBarWidget* toolBar);

    void SetCateID(const QString& id);
    QString GetCateID() const { return cateId; }
    bool IsTopLevel() const { return isTopLevel; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRZToolBarWidget* toolBar = nullptr;
    QString cateId;
    bool isTopLevel = true;
};
