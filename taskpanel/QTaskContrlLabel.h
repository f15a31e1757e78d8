#pragma once
// A task link as a label: cancels its task, retries it after a failure, or (on the lists' first
// row) cancels every task of its direction. The lists' task rows draw the same look through
// their delegate; the first row's "取消所有" is one of these.
#include "CTaskDispModel.h"

#include <QLabel>

class QTaskContrlLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr int kWidth = 70;

    QTaskContrlLabel(_TaskDispModelItem& item, QWidget* parent = nullptr);

    void SetCtrlText(const QString& text) { ctrlText = text; }
    QString GetCtrlText() const { return ctrlText; }
    const _TaskDispModelItem& Item() const { return item; }

    // The failed look: "点击重试", acting as a retry.
    void ShowRetry();
    // Back to the cancel link of its direction.
    void ShowCancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    _TaskDispModelItem item;
    QString ctrlText;
};
