#pragma once
// Raises the busy overlay and closes it when the scope ends, early returns included. Closed
// also when it was never raised: a wait that showed nothing leaves no overlay of another's.
#include "QWaitMessageWidget.h"
#include "RZGuiWait.h"

class RZBusyOverlay {
public:
    // Raises nothing yet.
    RZBusyOverlay() = default;
    RZBusyOverlay(QWidget* window, const QString& text) { Show(window, text); }
    ~RZBusyOverlay()
    {
        if (owned)
            Close();
    }
    RZBusyOverlay(const RZBusyOverlay&) = delete;
    RZBusyOverlay& operator=(const RZBusyOverlay&) = delete;

    // Over window (nothing without one), painted at once; closed when the scope ends.
    void Show(QWidget* window, const QString& text)
    {
        owned = true;
        QWaitMessageWidget::ShowOver(window, text);
    }
    void Close()
    {
        owned = false;
        CloseHandedOver();
    }
    // The wait goes on past this scope: whoever it is handed to closes it, with CloseHandedOver
    // (the folder tree after a full refresh, the pane after the tree's press on a list).
    void HandOver() { owned = false; }
    // While a call waits the overlay is the one raised for it, closed by that call once it is
    // back: whatever runs meanwhile (a rebuild of the tree) leaves it up.
    static void CloseHandedOver()
    {
        if (!RZGuiWait::Waiting())
            QWaitMessageWidget::InitInstance()->close();
    }

private:
    bool owned = true;
};
