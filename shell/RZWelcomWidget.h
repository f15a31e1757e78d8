#pragma once
// The splash shown while the folder tree loads. Its 100 ms animation, once started, runs
// whenever the splash is shown and carries on from its frame when it shows again; a hidden
// splash does not tick, so the signed-in client stays idle.
#include <QDialog>
#include <memory>

class QTimer;
class RZMyMainWindow;
class Ui_RZWelcomWidget;

class RZWelcomWidget : public QDialog {
    Q_OBJECT

public:
    static constexpr int kFrameCount = 8;
    static constexpr int kFrameIntervalMs = 100;

    static RZWelcomWidget* InitInstance();

    void StartProcess(QWidget* unused);
    void LoadMainTreeItem(RZMyMainWindow* window) { mainWindow = window; }

    int FrameNumber() const { return frame; }
    QTimer* AnimationTimer() const { return animateTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void onAnimateTimerTimeout();

private:
    RZWelcomWidget();
    ~RZWelcomWidget() override;

    std::unique_ptr<Ui_RZWelcomWidget> ui;
    int frame = 1;
    QTimer* animateTimer = nullptr;
    RZMyMainWindow* mainWindow = nullptr;
};
