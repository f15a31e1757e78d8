#pragma once
// A tab button of the task panel's bottom strip. The panel's event filter does the switching;
// the button only keeps its hover look while it is the chosen tab.
#include <QLabel>

class RZTaskCtrlLabel : public QLabel {
    Q_OBJECT

public:

    explicit RZTaskCtrlLabel(QWidget* parent = nullptr);

    void SetCtrlTxt(const QString& text) { ctrlText = text; }
    QString GetCtrlTxt() const { return ctrlText; }
    void SetPressStatus(bool pressed) { this->pressed = pressed; }
    bool GetPressStatus() const { return pressed; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString ctrlText;
    bool pressed = false;
};
