#include "QLoadMainFrameThread.h"

#include "CRZDataMgr.h"
#include "RZMyMainWindow.h"

void QLoadMainFrameThread::SetMainFrame(RZMyMainWindow* window)
{
    mainFrame = window;
    // Connected once per window: a second connection would run the slot twice per load.
    QObject::connect(window, &RZMyMainWindow::SigLoadTreeItems, window, &RZMyMainWindow::SlotLoadTreeItems,
                     Qt::UniqueConnection);
}

void QLoadMainFrameThread::run()
{
    // A failed load is not reported: the window opens with what the model holds.
    CRZDataMgr::InitInstance()->LoadServerFileMap();
    if (mainFrame)
        mainFrame->SendSigLoadTreeItem();
}
