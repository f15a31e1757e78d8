#pragma once
#include <QLabel>

class CRZLogInDlg;

// The login dialog's image controls (settings, close, login, sign-up, password recovery),
// each acting by its control key. Settings and close act on the left press; login and the
// two links on the release of any button.
class QLogWindowContrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit QLogWindowContrlLabel(QWidget* parent = nullptr);

    // Sets the control's key and shows its resting look.
    void SetContrlTxt(const QString& key);
    void SetParentDlg(CRZLogInDlg* dlg) { parentDlg = dlg; }
    QString ContrlTxt() const { return contrlTxt; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowLook(bool styled, const char* name);

    QString contrlTxt;
    CRZLogInDlg* parentDlg = nullptr;
};
