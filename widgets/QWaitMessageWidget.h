#pragma once
// The small "please wait" box painted over the main window while a request blocks the GUI
// thread. One instance for the process: ShowOver() puts it over a window and paints it at
// once; the caller runs the request and close()s it, through RZBusyOverlay.
#include <QMainWindow>

class QGraphicsScene;
class QLabel;
class MyGraphicView;

class QWaitMessageWidget : public QMainWindow {
    Q_OBJECT

public:
    // The text of most waits; a few name what they wait for.
    static constexpr char kWaitText[] = "     请稍等...";

    static QWaitMessageWidget* InitInstance();
    // Reparents the overlay into `window`, shows `text` at its middle and repaints the window
    // now, before the blocking work starts. Without a window nothing is shown.
    static QWaitMessageWidget* ShowOver(QWidget* window, const QString& text);

    void ShowMessage(const QString& text);
    void ShowWidget();

    QLabel* MessageLabel() const { return label; }

private:
    QWaitMessageWidget();

    QGraphicsScene* scene = nullptr;
    MyGraphicView* backdrop = nullptr;
    QLabel* label = nullptr;
};
