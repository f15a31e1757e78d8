#pragma once
// The settings dialog: the HTTP proxy with a connection test, the default download folder and
// the floating badge. Opened modally from the login dialog and from the main window.
#include <QDialog>
#include <memory>

class Ui_RZUserSetDlg;

class RZUserSetDlg : public QDialog {
    Q_OBJECT

public:
    enum EnumSetDlgType { SetDlgType_LogInRemember = 0, SetDlgType_LogIn = 1, SetDlgType_MainWindow = 2 };

    RZUserSetDlg(EnumSetDlgType type, QWidget* parent = nullptr);
    ~RZUserSetDlg() override;

    void LoadAllSet();

    // The text that refuses the proxy fields, or "" when they can be used.
    static QString ProxyFieldsError(bool httpProxy, const QString& addr, const QString& port);

    Ui_RZUserSetDlg* Form() const { return ui.get(); }

public slots:
    void SlotOk();
    void SlotApply();
    void SlotCancel();
    void SlotTextChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Return and Enter do what OK does; on a focused button, what that button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Checks the fields, keeps them in memory and starts the writes; false when refused.
    bool ApplySettings(bool closeWhenKept);
    // `notice`: what became of the password, when not what was asked; "" when it was.
    void SettingsWritten(bool filesKept, const QString& notice, bool closeWhenKept);
    void ShowProxySetting();
    // OK and Apply wait while a write is out or the stored passwords are still being read.
    void SetStoreBusy(bool busy);
    void EnableProxyFields(bool enable);
    void UseDefaultFolder(bool use);
    void PickDefaultFolder();
    void TestProxy();
    // `tested`: the answer of a test that ran, not of fields it could not run with.
    void ShowTestAnswer(const QString& text, bool tested = false);
    bool IsHttpProxy() const;
    // Tab walks the controls in the order they stand, each showing the focus frame in turn.
    void SetUpKeyboard();
    // The buttons (the close control aside), which Return and Space work when they have the focus.
    bool IsButton(const QObject* control) const;

    std::unique_ptr<Ui_RZUserSetDlg> ui;
    EnumSetDlgType type;
};
