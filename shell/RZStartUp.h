#pragma once
// The road from launch to a populated main window: application settings, login, main window,
// splash, tree loader, event loop. main() only creates the application and calls Run.
#include <functional>

class QApplication;
class RZMyMainWindow;

class RZStartUp {
public:
    // How long the splash stays up before anything else runs.
    static constexpr unsigned long kSplashPauseMs = 500;
    // How long the exit waits for running workers before the windows they touch go away.
    static constexpr int kWorkerWaitMs = 10000;

    // Style, plug-in path, quitting, fonts, locale and translations of the application object.
    static void PrepareApplication(QApplication& app);
    // Before the application object: what the process's libraries read at their start.
    static void PrepareProcess();
    // Qt's own dialogs and buttons in Chinese, from the system's Qt translations; false when
    // they are not installed.
    static bool LoadQtTranslations(QApplication& app);

    // What the transfer engine hands to the desktop: a finished download to open. The main
    // window connects it when it is made.
    static void ConnectDesktop();

    // Runs the start-up after PrepareApplication; returns the exit code. The event loop is a
    // parameter so that tests can watch it start.
    static int Run(std::function<int()> runEventLoop);

    // The signed-in window ends the client whichever way the client is asked to end: a signal
    // (once RZUnixSignals is installed), the desktop session's quit, the event loop's end.
    static void EndSessionThrough(RZMyMainWindow* window);
    // Closes an open pop-up and cancels the topmost modal dialog; whether there was one.
    static bool CancelTopDialog();
};
