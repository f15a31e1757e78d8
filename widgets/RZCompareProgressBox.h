#pragma once
// The small box over a window that tells how many local files have been compared before their
// downloads are queued, and lets the user cancel them: a press on its cancel button, Space on
// it once Tab reached it, or Escape in the window. It blocks nothing: the window under it goes
// on taking clicks and keys.
#include <QFrame>

class QLabel;
class QProgressBar;

class RZCompareProgressBox : public QFrame {
    Q_OBJECT

public:
    static constexpr char kText[] = "正在比较本地文件...";

    // Shown over the middle of window, which owns it.
    explicit RZCompareProgressBox(QWidget* window);

    // done of total files compared; shown as "done/total".
    void SetCount(int done, int total);

signals:
    void Cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QProgressBar* bar = nullptr;
    QLabel* cancel = nullptr;
};
