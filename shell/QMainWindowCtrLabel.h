#pragma once
#include <QLabel>

class RZMyMainWindow;

// A title-bar control of the main window (settings, minimise, maximise, close), acting by its
// key. Presses act for the left button only; every press and release then goes on to the
// window, so the top strip still drags.
class QMainWindowCtrLabel : public QLabel {
    Q_OBJECT

public:
    explicit QMainWindowCtrLabel(QWidget* parent = nullptr);

    void SetContrlTxt(const QString& key);
    void SetParentDlg(RZMyMainWindow* window) { mainWindow = window; }
    // The resource path of a key's resting image; empty for a key that is no control.
    static QString RestImagePath(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowImage(const char* name);

    QString contrlTxt;
    RZMyMainWindow* mainWindow = nullptr;
};
