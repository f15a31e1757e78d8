#pragma once
#include <QLabel>

// A check box made of two pictures; it flips on a left press and sends no signal.
class RZCheckLabel : public QLabel {
    Q_OBJECT

public:
    explicit RZCheckLabel(QWidget* parent = nullptr, bool state = false);

    bool IsCheck() const { return checkState; }
    void SetCheck(bool state);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool checkState = false;
};
