#pragma once
// A blocking job started from the GUI thread runs on a thread of its own while the GUI thread
// keeps painting, answering the desktop and running its timers. A dialog disables its controls
// for that time; a caller with no controls of its own to disable excludes the user's input
// (QEventLoop::ExcludeUserInputEvents), which then waits until the job is done.
#include <QEventLoop>
#include <functional>

int RunOffGuiThread(const std::function<int()>& work,
                    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
