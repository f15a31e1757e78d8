#pragma once
// A hot-file category in the tool bar or in the sub-category pop-up. A press shows its
// sub-categories in the bar's second row and lists the category's hot files; a hover over a
// top-level category opens the pop-up with its sub-categories.
#include <QLabel>
#include <QPointer>
#include <QString>

class QRZToolBarWidget;

class RZHotFileCateLabel : public QLabel {
public:
    RZHotFileCateLabel(const QString& text, QRZToolBarWidget* toolBar);

    void SetCateID(const QString& id);
    QString GetCateID() const { return cateId; }
    bool IsTopLevel() const { return isTopLevel; }

    // Style sheets of a top-level label at rest and under the pointer, and of "全部".
    static QString RestStyle();
    static QString HoverStyle();
    static QString AllRestStyle();
    static QString AllHoverStyle();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool IsAll() const;

    QPointer<QRZToolBarWidget> toolBar;
    QString cateId;
    bool isTopLevel = true;
    bool popupShown = false;
};
