#pragma once
#include <QLabel>

// A check box made of two pictures; it flips on a left press and sends no signal. Its text is a
// label of its own beside it (SetTextLabel): a left press there is a press on the box. The
// keyboard reaches it by Tab (a click leaves the focus where it was), and Space flips it. A
// press from the text or the keyboard goes through the box's own press, so an owner watching
// the box's presses sees every flip.
class RZCheckLabel : public QLabel {
    Q_OBJECT

public:
    explicit RZCheckLabel(QWidget* parent = nullptr, bool state = false);

    bool IsCheck() const { return checkState; }
    void SetCheck(bool state);
    void SetTextLabel(QLabel* text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A left press and release on the box, as the mouse gives them.
    void ClickFromElsewhere();

    bool checkState = false;
    QLabel* textLabel = nullptr;
};
