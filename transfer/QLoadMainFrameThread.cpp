#include "QLoadMainFrameThread.h"

#include "CRZDataMgr.h"
#include "RZTreeLoadTarget.h"

void QLoadMainFrameThread::SetMainFrame(RZTreeLoadTarget* window)
{
    mainFrame = window;
    window->ConnectTreeLoad();
}

void QLoadMainFrameThread::run()
{
    // A failed load is not reported: the window opens with what the model holds.
    CRZDataMgr::InitInstance()->LoadServerFileMap();
    if (mainFrame)
        mainFrame->SendSigLoadTreeItem();
}
