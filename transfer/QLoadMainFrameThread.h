#pragma once
#include <QRunnable>

class RZTreeLoadTarget;

// Fetches the whole remote folder tree on a pool thread, then tells the window.
class QLoadMainFrameThread : public QRunnable {
public:
    void SetMainFrame(RZTreeLoadTarget* window);
    void run() override;
    ~QLoadMainFrameThread() override = default;

private:
    RZTreeLoadTarget* mainFrame = nullptr;
};
