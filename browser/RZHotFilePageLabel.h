#pragma once
// One label of the hot-file pager: a page number, or the back or front arrow of the groups.
#include <QLabel>
#include <QPointer>
#include <QString>

class RZHotFilePageWidget;

class RZHotFilePageLabel : public QLabel {
    Q_OBJECT

public:
    enum EnumHotFilePageLabelType { PageLabel_Number = 0, PageLabel_Back = 1, PageLabel_Front = 2 };

    RZHotFilePageLabel(QWidget* parent, EnumHotFilePageLabelType kind);

    void SetPageInfo(int pageNo, QString cateId);
    void SetHotFilePageWidget(RZHotFilePageWidget* pager);
    int PageNo() const { return pageNo; }
    EnumHotFilePageLabelType Kind() const { return kind; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    EnumHotFilePageLabelType kind;
    int pageNo = 1;
    QString cateId;
    QPointer<RZHotFilePageWidget> pager;
};
