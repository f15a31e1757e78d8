#pragma once
// The small "please wait" box painted over the main window while a request blocks the GUI
// thread. One instance for the process; callers reparent it into the main window, set the
// text, show it, repaint the window at once, run the request and close() it.
#include <QMainWindow>

class QGraphicsScene;
class QLabel;
class MyGraphicView;

class QWaitMessageWidget : public QMainWindow {
    Q_OBJECT

public:
    static QWaitMessageWidget* InitInstance();

    void ShowMessage(const QString& text);
    void ShowWidget();
    // The whole order above in one call: over window (none: nothing is shown), with text,
    // painted at once so it shows before the request blocks the GUI thread.
    void ShowOver(QWidget* window, const QString& text);

    QLabel* MessageLabel() const { return label; }

private:
    QWaitMessageWidget();

    QGraphicsScene* scene = nullptr;
    MyGraphicView* backdrop = nullptr;
    QLabel* label = nullptr;
};
