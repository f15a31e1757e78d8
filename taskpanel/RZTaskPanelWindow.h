#pragma once
// What the task panel needs of the main window: its tray messages and its space figure.
#include <QString>

class RZTaskPanelWindow {
public:
    // The title of every tray message the client shows.
    static constexpr char kNoticeTitle[] = "Rezmo提示:";

    virtual void ShowIconMessage(QString title, QString text) = 0;
    virtual void SetUseSpaceInfo() = 0;

protected:
    ~RZTaskPanelWindow() = default;
};
