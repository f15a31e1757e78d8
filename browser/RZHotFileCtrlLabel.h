#pragma once
// The save link in the last column of a hot-file row: "保存到Rezmo", then "已保存" or
// "保存失败,点击重试" (a press tries again).
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

class RZTreeView;

class RZHotFileCtrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit RZHotFileCtrlLabel(QWidget* parent = nullptr);

    void SetCtrlText(QString text);
    QString CtrlText() const { return ctrlText; }
    void SetTreeView(RZTreeView* view);
    void SetModeIndex(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString ctrlText;
    QPersistentModelIndex cellIndex;
    QPointer<RZTreeView> treeView;
};
