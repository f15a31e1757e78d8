#pragma once
// What the task panel needs of the file pane it sits in.
#include <QString>

class RZTaskPanelWindow;

class RZTaskPanelPane {
public:
    virtual QString GetFileIconName(QString& name) = 0;
    // Drops what picked or dropped folders have not queued yet.
    virtual void CancelPendingUploads() = 0;
    virtual RZTaskPanelWindow* TaskPanelWindow() const = 0;

protected:
    ~RZTaskPanelPane() = default;
};
