#pragma once
// The upload page of the task panel: one row per queued file upload, refreshed every 500 ms while
// it changes.
#include "RZTaskListView.h"

class RZUpLoadTaskView : public RZTaskListView {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 500;

    explicit RZUpLoadTaskView(QWidget* parent = nullptr);

protected:
    void CopyMap(CTaskDispModel::TaskDispMap& out) override;
    void ResetProgress(const QString& key) override;
    void CheckNewFailure(const _TaskDispModelItem& item) override;
    void ShowCount(int count) override;
    void RowsRemoved() override;
};
