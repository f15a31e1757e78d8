#pragma once
// An image button of the settings dialog; what it does is chosen by its control text.
#include <QLabel>

class RZUserSetDlg;

class RZSetDlgContrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit RZSetDlgContrlLabel(QWidget* parent = nullptr);

    void SetContrlTxt(const QString& text) { contrlTxt = text; }
    void SetParentDlg(RZUserSetDlg* dlg) { parentDlg = dlg; }
    void SetEnabel(bool enable);
    bool IsEnabel() const { return enabled; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A double click is one press, not two.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Look { Normal, Hover, Pressed };
    void Show(Look look);
    bool IsButton() const;
    bool IsFieldButton() const;

    QString contrlTxt;
    RZUserSetDlg* parentDlg = nullptr;
    bool enabled = true;
};
