#pragma once
#include <QRunnable>

class RZMyMainWindow;

// Fetches the whole remote folder tree on a pool thread, then tells the main window.
class QLoadMainFrameThread : public QRunnable {
public:
    void SetMainFrame(RZMyMainWindow* window);
    void run() override;
    ~QLoadMainFrameThread() override = default;

private:
    RZMyMainWindow* mainFrame = nullptr;
};
