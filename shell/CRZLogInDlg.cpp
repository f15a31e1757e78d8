#include "CRZLogInDlg.h"

#include "RZAppStausInfoMgr.h"
#include "RZHelpers.h"
#include "RZFileContolMessageDlg.h"
#include "RZFocusFrame.h"
#include "RZGuiWait.h"
#include "RZHttpMgr.h"
#include "RZLook.h"
#include "RZMyMainWindow.h"
#include "RZPicture.h"
#include "RZResultCodes.h"
#include "RZServiceConfigNotice.h"
#include "RZShapedWindow.h"
#include "RZUserSetDlg.h"
#include "RZWindowDrag.h"
#include "ui_CRZLogInDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

namespace {
constexpr int kUserNameMaxLen = 50;
constexpr int kPassWordMaxLen = 30;

const char* const kInputStyle = RZLook::Field::Input;
const char* const kLinkStyle = RZLook::Login::Link;

const QString kTextEmpty = QStringLiteral("用户名密码不能为空.");
const QString kTextNoServer = QStringLiteral("无法连接服务器.");
const QString kTextBadCredentials = QStringLiteral("用户名或密码错误.");
const QString kTextNotRemembered = QStringLiteral("密码未能保存,下次登录请重新输入.");
const QString kTextNotRemoved = QStringLiteral("密码未能从密钥环删除.");
const QString kTextLogIn = QStringLiteral("登录");
const QString kTextSigningIn = QStringLiteral("正在登录...");
} // namespace

CRZLogInDlg::CRZLogInDlg(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_CRZLogInDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);

    ui->Top_label->setPixmap(QPixmap(RZLook::Login::Top));
    ui->Mid_label->setPixmap(RZPicture::ForScreen(RZLook::Login::Banner));
    ui->Main_label->setPixmap(QPixmap(RZLook::Login::MainBanner));
    ui->label_Logo->setPixmap(QPixmap(RZLook::App::LogoIco));
    ui->label_UserName->setStyleSheet(kInputStyle);
    ui->label_PassWord->setStyleSheet(kInputStyle);
    ui->label_UserName->SetMaxLen(kUserNameMaxLen);
    ui->label_PassWord->SetMaxLen(kPassWordMaxLen);

    ui->Label_Set->SetContrlTxt(QStringLiteral("设置"));
    ui->Label_Close->SetContrlTxt(QStringLiteral("关闭"));
    ui->label_LogBt->SetContrlTxt(kTextLogIn);
    ui->label_LogBt->setText(kTextLogIn);
    ui->label_LogBt->setAlignment(Qt::AlignCenter);
    ui->Label_Regist->SetContrlTxt(QStringLiteral("马上注册"));
    ui->Label_FindPassWord->SetContrlTxt(QStringLiteral("找回密码"));
    ui->Label_Regist->setStyleSheet(kLinkStyle);
    ui->Label_FindPassWord->setStyleSheet(kLinkStyle);
    ui->label_ErroTxt->setStyleSheet(RZLook::Text::Error);
    ui->Label_Set->SetParentDlg(this);
    ui->Label_Close->SetParentDlg(this);
    ui->label_LogBt->SetParentDlg(this);

    ui->label_CheckBrixoAccount->SetCheck(true);
    ui->label_CheckRecordPassWord->SetCheck(false);
    logSuccess = false;

    ui->label_UserName->ConnextTxtChange(this);
    PrefillRememberedAccount();
    RZServiceConfigNotice::Tell(ui->label_ErroTxt);

    setWindowIcon(QIcon(RZLook::App::Logo));
    ui->label_Title->setStyleSheet(RZLook::Text::Title);
    RZWindowDrag::ByStrip(this, ui->Top_label);
    SetUpKeyboard();
}

void CRZLogInDlg::SetUpKeyboard()
{
    ui->label_CheckBrixoAccount->SetTextLabel(ui->label_3);
    ui->label_CheckRecordPassWord->SetTextLabel(ui->label_4);
    // Return on it signs in, as anywhere in the dialog; a click leaves the focus where it was.
    ui->label_LogBt->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget*> order = {ui->label_UserName->Field(), ui->label_PassWord->Field(),
                                   ui->label_CheckBrixoAccount, ui->label_CheckRecordPassWord, ui->label_LogBt};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    new RZFocusFrame(this);
}

CRZLogInDlg::~CRZLogInDlg() = default;

void CRZLogInDlg::PrefillRememberedAccount()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QString machine;
    GetMacAddr(machine);
    // An account file written on another machine (or network interface) is not offered.
    if (machine != settings->ReadMacAddr() || !settings->LoadUserInfo())
        return;
    QString name, password;
    settings->GetUserInfo(name, password);
    ui->label_UserName->SetEditText(name);
    prefilledName = name;
    // The account signs in as the type it was remembered with: a disk account refused as a
    // microblog one would fail as it was remembered.
    if (!name.isEmpty())
        ui->label_CheckBrixoAccount->SetCheck(settings->GetAccountType() == AccountType_Brixo);
    // The name shows at once; the password follows when the store answers, which may take as
    // long as the user needs to unlock the keyring.
    connect(ui->label_PassWord->Field(), &QLineEdit::textEdited, this, [this] { passwordTyped = true; });
    settings->WhenSecretsRead(this, [this] { PrefillRememberedPassword(); });
}

void CRZLogInDlg::PrefillRememberedPassword()
{
    if (passwordTyped || ui->label_UserName->GetText() != prefilledName)
        return;
    QString name, password;
    RZAppStausInfoMgr::InitInstance()->GetUserInfo(name, password);
    if (name != prefilledName)
        return;
    ui->label_PassWord->SetEditText(password);
    // A name whose password the store did not give back is not offered as remembered.
    ui->label_CheckRecordPassWord->SetCheck(!name.isEmpty() && !password.isEmpty());
}

bool CRZLogInDlg::IsCredentialError(int code)
{
    // Only "no usable answer" means the service was not reached; every code it sent is a refusal.
    return code != rzresult::kOk && code != rzresult::kNoAnswer;
}

int CRZLogInDlg::LogIn()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetAccountType(ui->label_CheckBrixoAccount->IsCheck() ? AccountType_Brixo : AccountType_Rezmo);
    // The remembered password is still on its way: the press waits for it rather than sign in
    // without it. One the user typed needs nothing from the store (no request sends the proxy's
    // credentials, and the proxy password reaches memory whenever its read answers).
    if (settings->SecretsPending() && !passwordTyped) {
        LogInOnceSecretsRead();
        return kWaitingForStore;
    }

    const QString name = ui->label_UserName->GetText();
    const QString password = ui->label_PassWord->GetText();
    const std::string account = name.toUtf8().toStdString();
    const std::string secret = password.toUtf8().toStdString();
    if (account.empty() || secret.empty()) {
        ui->label_ErroTxt->setText(kTextEmpty);
        return rzresult::kNoAnswer;
    }

    // Never a sign-in to a placeholder or a host the file got wrong.
    if (!RZServiceConfigNotice::Tell(ui->label_ErroTxt))
        return rzresult::kNoAnswer;
    std::string uid;
    const int result = SignIn(account, secret, uid);
    // Closed meanwhile, or the client is ending: nothing of this sign-in is kept or told.
    if (ended || RZGuiWait::Abandoned()) {
        logSuccess = false;
        return rzresult::kNoAnswer;
    }
    if (result != rzresult::kOk) {
        logSuccess = false;
        ui->label_ErroTxt->setText(IsCredentialError(result) ? kTextBadCredentials : kTextNoServer);
        return result;
    }
    // The uid names the user's settings folder: an answer that could leave the data folder is unusable.
    if (!IsSafeUid(QString::fromStdString(uid))) {
        logSuccess = false;
        ui->label_ErroTxt->setText(kTextNoServer);
        return rzresult::kNoAnswer;
    }
    logSuccess = true;
    RememberOutcome(name, password);
    return rzresult::kOk;
}

int CRZLogInDlg::SignIn(const std::string& account, const std::string& secret, std::string& uid)
{
    // The dialog keeps painting and says that it signs in; what is typed or clicked meanwhile is
    // dropped, except the close control, which gives the sign-in up.
    signingIn = true;
    ui->label_LogBt->setEnabled(false);
    ui->label_LogBt->setText(kTextSigningIn);
    const int result = RZGuiWait::Run(
        [&] {
            RZHttpMgr* http = RZHttpMgr::InitInstance();
            const int code = http->GetToken(account, secret);
            uid = http->GetUID();
            return code;
        },
        {ui->Label_Close});
    signingIn = false;
    ui->label_LogBt->setText(kTextLogIn);
    ui->label_LogBt->setEnabled(true);
    return result;
}

void CRZLogInDlg::LogInOnceSecretsRead()
{
    if (logInWaiting)
        return;
    logInWaiting = true;
    RZAppStausInfoMgr::InitInstance()->WhenSecretsRead(this, [this] {
        logInWaiting = false;
        if (!ended && LogIn() == rzresult::kOk) {
            accept();
            close();
        }
    });
}

void CRZLogInDlg::done(int result)
{
    ended = true;
    // Closed while signing in: the request is given up at once rather than waited out.
    if (signingIn)
        RZGuiWait::Abandon();
    QDialog::done(result);
}

namespace {
// The window the sign-in leads to, once it is made.
QWidget* MainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<RZMyMainWindow*>(window))
            return window;
    return nullptr;
}

// Told after the dialog has gone, so it blocks nothing; it stands above the main window.
void ShowPasswordNotice(const QString& text)
{
    RZFileContolMessageDlg* notice = RZFileContolMessageDlg::ShowNotice(text, MainWindow());
    notice->setObjectName(QStringLiteral("NotRememberedNotice"));
}
}  // namespace

void CRZLogInDlg::RememberOutcome(QString name, QString password)
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetUserInfo(name, password);
    // The file keeps what the user chose to remember, and the proxy settings it already holds
    // (they came from it, or the settings dialog wrote them itself). The store's answer may come
    // long after this dialog has closed.
    if (ui->label_CheckRecordPassWord->IsCheck()) {
        settings->StoreAccountInfo(nullptr, [](bool kept) {
            if (!kept)
                ShowPasswordNotice(kTextNotRemembered);
        });
    } else {
        // A password left in the store is one the user believes gone.
        settings->ForgetAccountInfo(nullptr, [](RZAppStausInfoMgr::Kept kept) {
            if (!kept.secrets)
                ShowPasswordNotice(kTextNotRemoved);
        });
    }
}

void CRZLogInDlg::SetAppConfig()
{
    RZUserSetDlg dlg(ui->label_CheckRecordPassWord->IsCheck() ? RZUserSetDlg::SetDlgType_LogInRemember
                                                              : RZUserSetDlg::SetDlgType_LogIn,
                     nullptr);
    dlg.LoadAllSet();
    dlg.exec();
}

bool CRZLogInDlg::CheckServiceConfig() { return RZServiceConfigNotice::Tell(ui->label_ErroTxt); }

void CRZLogInDlg::SlotUserNameChange(QString typed)
{
    QString remembered, password;
    RZAppStausInfoMgr::InitInstance()->GetUserInfo(remembered, password);
    if (!remembered.isEmpty() && !remembered.startsWith(typed, Qt::CaseSensitive)) {
        ui->label_PassWord->SetEditText(QString());
        ui->label_CheckRecordPassWord->SetCheck(false);
    }
}

void CRZLogInDlg::keyPressEvent(QKeyEvent* event)
{
    // Return logs in; Escape closes as the close control does; keypad Enter and every other
    // key are swallowed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        close();
    } else if (event->key() == Qt::Key_Return && LogIn() == rzresult::kOk) {
        accept();
        close();
    }
}

void CRZLogInDlg::showEvent(QShowEvent* event)
{
    // Where no window manager places it, it opens centred on its screen's free area.
    if (!event->spontaneous() && !testAttribute(Qt::WA_Moved) && screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
        setAttribute(Qt::WA_Moved, false);  // no position of the user's: a window manager may still choose
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    activateWindow();
    setWindowState(Qt::WindowActive);
    ui->label_UserName->SetFocusIn();
}
