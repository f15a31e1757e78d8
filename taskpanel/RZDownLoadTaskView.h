#pragma once
// The download page of the task panel: one row per queued download, refreshed every 200 ms while
// it changes.
#include "RZTaskListView.h"

class RZDownLoadTaskView : public RZTaskListView {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 200;

    explicit RZDownLoadTaskView(QWidget* parent = nullptr);

protected:
    void CopyMap(CTaskDispModel::TaskDispMap& out) override;
    void ResetProgress(const QString& key) override;
    void CheckNewFailure(const _TaskDispModelItem& item) override;
    void ShowCount(int count) override;
};
