#pragma once
// The frameless login dialog: account and password, microblog or disk account, remember
// password. Run modally at start-up and at an account switch; IsLogSuc() tells the caller
// whether the token request succeeded.
#include <QDialog>
#include <memory>

class Ui_CRZLogInDlg;

class CRZLogInDlg : public QDialog {
    Q_OBJECT

public:
    explicit CRZLogInDlg(QWidget* parent = nullptr);
    ~CRZLogInDlg() override;

    int LogIn();
    bool IsLogSuc() const { return logSuccess; }
    void SetAppConfig();

    // The results of the token request that mean a wrong account or password.
    static bool IsCredentialError(int code);

public slots:
    void SlotUserNameChange(QString typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PrefillRememberedAccount();
    // False when the password the user asked to remember could not be stored.
    bool RememberOutcome(QString name, QString password);

    std::unique_ptr<Ui_CRZLogInDlg> ui;
    bool logSuccess = false;
};
