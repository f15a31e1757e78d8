#pragma once
// The frameless login dialog: account and password, microblog or disk account, remember
// password. Run modally at start-up and at an account switch; IsLogSuc() tells the caller
// whether the token request succeeded.
#include <QDialog>
#include <memory>
#include <string>

class Ui_CRZLogInDlg;

class CRZLogInDlg : public QDialog {
    Q_OBJECT

public:
    explicit CRZLogInDlg(QWidget* parent = nullptr);
    ~CRZLogInDlg() override;

    // 0 on success; kWaitingForStore while the remembered password is still being read: the
    // press is then answered once it is here (and the dialog accepted on success).
    int LogIn();
    static constexpr int kWaitingForStore = -1;
    bool IsLogSuc() const { return logSuccess; }
    void SetAppConfig();
    // Whether the service configuration can serve; when not, the fault line says why.
    bool CheckServiceConfig();

    // The results of the token request that mean a wrong account or password.
    static bool IsCredentialError(int code);

public slots:
    void SlotUserNameChange(QString typed);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Tab walks the fields, the checks and "登录" in the order they stand, the focus framed.
    void SetUpKeyboard();
    void PrefillRememberedAccount();
    void PrefillRememberedPassword();
    void LogInOnceSecretsRead();
    // The token request, waited for while the dialog paints; the uid it brought.
    int SignIn(const std::string& account, const std::string& secret, std::string& uid);
    void RememberOutcome(QString name, QString password);

    std::unique_ptr<Ui_CRZLogInDlg> ui;
    bool logSuccess = false;
    // The prefill waits for the credential store; what the user did meanwhile wins.
    QString prefilledName;
    bool passwordTyped = false;
    bool logInWaiting = false;
    bool ended = false;
    bool signingIn = false;
};
