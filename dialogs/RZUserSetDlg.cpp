#include "RZUserSetDlg.h"

#include "CRZDataMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileContolMessageDlg.h"
#include "RZFocusFrame.h"
#include "RZHttpMgr.h"
#include "RZLocalPicker.h"
#include "RZLook.h"
#include "RZGuiWait.h"
#include "RZShapedWindow.h"
#include "RZServiceConfig.h"
#include "RZSetDlgContrlLabel.h"
#include "RZWindowDrag.h"
#include "ui_RZUserSetDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

namespace {
const QString kNoProxy = QStringLiteral("不使用代理");
const QString kHttpProxy = QStringLiteral("http代理");
const QString kTextProxyPasswordNotKept = QStringLiteral("代理密码未能保存,下次请重新输入.");
const QString kTextProxyPasswordNotRemoved = QStringLiteral("代理密码未能从密钥环删除.");
// x 0 to 363, y 0 to 24.
const QRect kDragStrip(0, 0, 364, 25);
constexpr int kDefaultPathMaxLen = 300;
constexpr int kFirstPort = 1;
constexpr int kLastPort = 65535;

const char* const kSmallButton = RZLook::Settings::SmallButton;
const char* const kButton = RZLook::Settings::Button;
const char* const kWideField = RZLook::Settings::WideField;

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool IsPressOf(QObject* watched, QEvent* event, const QWidget* target)
{
    return watched == target && event->type() == QEvent::MouseButtonPress;
}

// A key on a control does what a left click on it does, through the same handlers (a disabled
// control takes neither).
void ClickFromKeyboard(QWidget* control)
{
    const QPointF at = QRectF(control->rect()).center();
    const QPointF global = control->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
}

// A box or panel opened by a press takes its release, and the control's own press handler,
// which runs after this filter, shows it pressed: once that is done, it looks normal again.
void ShowNormalAfterThePress(QLabel* control)
{
    QTimer::singleShot(0, control, [control] { control->setStyleSheet(kSmallButton); });
}
}  // namespace

RZUserSetDlg::RZUserSetDlg(EnumSetDlgType openedAs, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZUserSetDlg>())
    , type(openedAs)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("设置"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);

    ui->label_MainBack->setPixmap(QPixmap(RZLook::Settings::Back));
    ui->label_Title->setStyleSheet(RZLook::Text::Title);
    ui->label_Close->setPixmap(QPixmap(RZLook::Settings::Close));
    ui->label_ProxyType->setPixmap(QPixmap(RZLook::Settings::ProxyType));
    ui->label_Addr->setStyleSheet(kWideField);
    ui->label_Port->setStyleSheet(RZLook::Settings::PortField);
    ui->label_UserName->setStyleSheet(kWideField);
    ui->label_PassWord->setStyleSheet(RZLook::Field::Input);
    ui->label_DefaultPath->SetEnabel(false);
    ui->label_DefaultPath->SetMaxLen(kDefaultPathMaxLen);
    ui->label_DefaultPath->setStyleSheet(RZLook::Settings::PathField);
    ui->label_Erro->setStyleSheet(RZLook::Text::Error);
    ui->label_Erro->setTextFormat(Qt::PlainText);

    const struct {
        RZSetDlgContrlLabel* label;
        const char* key;
        const char* style;
    } controls[] = {
        {ui->label_Close, "关闭", nullptr},          {ui->label_TestProxy, "测试按钮", kSmallButton},
        {ui->label_SelectDefautPath, "更多按钮", kSmallButton}, {ui->label_OK, "确定", kButton},
        {ui->label_Cancel, "取消", kButton},          {ui->label_Apply, "应用", kButton},
    };
    for (const auto& control : controls) {
        control.label->SetContrlTxt(QString::fromUtf8(control.key));
        control.label->SetParentDlg(this);
        if (control.style)
            control.label->setStyleSheet(control.style);
    }

    ui->label_CheckUseDefaultPath->SetTextLabel(ui->label_UseDefaulPathTxt);
    ui->label_CheckShowFloatIcon->SetTextLabel(ui->label_ShowFloatTxt);
    for (QWidget* watched : {static_cast<QWidget*>(ui->label_CheckUseDefaultPath),
                             static_cast<QWidget*>(ui->label_SelectDefautPath),
                             static_cast<QWidget*>(ui->label_TestProxy)})
        watched->installEventFilter(this);
    ui->label_ProxyType->ConnextTxtChange(this);
    new RZWindowDrag(this, [](const QPoint& at) { return kDragStrip.contains(at); });
    SetUpKeyboard();
}

RZUserSetDlg::~RZUserSetDlg() = default;

void RZUserSetDlg::SetUpKeyboard()
{
    // The close control stays out, as a title bar's does: Escape and Cancel do what it does.
    const QList<QWidget*> order = {
        ui->label_ProxyType->Field(), ui->label_Addr->Field(),     ui->label_Port->Field(),
        ui->label_UserName->Field(),  ui->label_PassWord->Field(), ui->label_TestProxy,
        ui->label_CheckUseDefaultPath, ui->label_DefaultPath->Field(), ui->label_SelectDefautPath,
        ui->label_CheckShowFloatIcon, ui->label_OK,                ui->label_Cancel,
        ui->label_Apply,
    };
    // Buttons and checks take the focus from the keyboard only: a click on one leaves it in
    // the field being typed in.
    for (QWidget* control : order) {
        if (control->focusPolicy() == Qt::NoFocus)
            control->setFocusPolicy(Qt::TabFocus);
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget* button : {ui->label_OK, ui->label_Cancel, ui->label_Apply})
        button->installEventFilter(this);

    new RZFocusFrame(this);
}

bool RZUserSetDlg::IsButton(const QObject* control) const
{
    return qobject_cast<const RZSetDlgContrlLabel*>(control) && control != ui->label_Close;
}

void RZUserSetDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QDialog::keyPressEvent(event);
    QWidget* focused = focusWidget();
    ClickFromKeyboard(IsButton(focused) ? focused : ui->label_OK);
}

void RZUserSetDlg::LoadAllSet()
{
    ui->label_ProxyType->AddItems({kNoProxy, kHttpProxy});
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->LoadStatusInfo();
    // Opened from the login dialog while the remembered proxy password is still on its way:
    // the proxy shows (and OK can write it) only once it is here.
    SetStoreBusy(true);
    settings->WhenSecretsRead(this, [this] {
        ShowProxySetting();
        SetStoreBusy(false);
    });

    // Before a sign-in the status file read is no account's: the badge is that of the account
    // the login dialog offers.
    bool badge = true;
    if (type <= SetDlgType_LogIn && settings->RememberedShowFloatPane(badge))
        settings->SetShowFloatPane(badge);
    ui->label_CheckShowFloatIcon->SetCheck(settings->IsShowFloatPane());

    QString folder;
    if (type > SetDlgType_LogIn)
        settings->GetDefaultPath(folder);
    const bool useFolder = !folder.isEmpty() && folder != QLatin1String("0");
    ui->label_CheckUseDefaultPath->SetCheck(useFolder);
    ui->label_SelectDefautPath->SetEnabel(useFolder);
    ui->label_DefaultPath->SetEditText(useFolder ? folder : QString());
}

void RZUserSetDlg::ShowProxySetting()
{
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    // The account and proxy in memory are what the login set; the file is not read over them.
    const bool accountFileFound = settings->HasUserInfoFile();
    ProxyInfo proxy;
    settings->GetProxyInfo(proxy);
    if (proxy.type != 0 && accountFileFound) {
        ui->label_ProxyType->SetText(kHttpProxy);
        ui->label_Addr->SetEditText(proxy.addr);
        ui->label_Port->SetEditText(proxy.port);
        ui->label_UserName->SetEditText(proxy.userName);
        ui->label_PassWord->SetEditText(proxy.password);
    } else {
        ui->label_ProxyType->SetText(kNoProxy);
        EnableProxyFields(false);
    }
}

void RZUserSetDlg::SetStoreBusy(bool busy)
{
    ui->label_OK->SetEnabel(!busy);
    ui->label_Apply->SetEnabel(!busy);
    ui->label_ProxyType->setEnabled(!busy);
}

bool RZUserSetDlg::IsHttpProxy() const
{
    return ui->label_ProxyType->GetText() == kHttpProxy;
}

void RZUserSetDlg::EnableProxyFields(bool enable)
{
    ui->label_Addr->SetEnable(enable);
    ui->label_Port->SetEnable(enable);
    ui->label_UserName->SetEnable(enable);
    ui->label_PassWord->SetEnable(enable);
    ui->label_TestProxy->SetEnabel(enable);
    // Greyed as fields that take no input, not white as the ones that do.
    const struct {
        QLabel* field;
        const char* look;
    } looks[] = {{ui->label_Addr, kWideField},
                 {ui->label_Port, RZLook::Settings::PortField},
                 {ui->label_UserName, kWideField},
                 {ui->label_PassWord, RZLook::Field::Input}};
    for (const auto& shown : looks)
        shown.field->setStyleSheet(enable ? shown.look : RZLook::Settings::DisabledField);
}

void RZUserSetDlg::SlotTextChange()
{
    const bool http = IsHttpProxy();
    EnableProxyFields(http);
    if (!http) {
        ui->label_Addr->SetEditText(QString());
        ui->label_Port->SetEditText(QString());
        ui->label_UserName->SetEditText(QString());
        ui->label_PassWord->SetEditText(QString());
    }
}

QString RZUserSetDlg::ProxyFieldsError(bool httpProxy, const QString& addr, const QString& port)
{
    if (!httpProxy)
        return QString();
    if (addr.isEmpty() || port.isEmpty())
        return QStringLiteral("代理地址不能为空");
    bool isNumber = false;
    const int number = port.toInt(&isNumber);
    if (!isNumber || number < kFirstPort || number > kLastPort || port.trimmed() != port || port.startsWith('+'))
        return QStringLiteral("代理端口应为1-65535");
    // The address becomes part of a proxy URL: no credentials, path or blanks can ride along.
    for (const QChar c : addr) {
        if (c == '@' || c == '/' || c == '\\' || c.isSpace() || c.category() == QChar::Other_Control)
            return QStringLiteral("代理地址格式错误");
    }
    return QString();
}

bool RZUserSetDlg::ApplySettings(bool closeWhenKept)
{
    const bool http = IsHttpProxy();
    const QString addr = ui->label_Addr->GetText();
    const QString port = ui->label_Port->GetText();
    const QString refused = ProxyFieldsError(http, addr, port);
    if (!refused.isEmpty()) {
        ui->label_Erro->setText(refused);
        return false;
    }

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    ProxyInfo proxy;
    proxy.addr = addr;
    proxy.port = port;
    proxy.userName = ui->label_UserName->GetText();
    proxy.password = ui->label_PassWord->GetText();
    proxy.type = http ? 1 : 0;
    settings->SetProxyInfo(proxy);
    settings->SetDefaultPath(ui->label_CheckUseDefaultPath->IsCheck() ? ui->label_DefaultPath->GetText() : QString());
    settings->SetShowFloatPane(ui->label_CheckShowFloatIcon->IsCheck());

    // Only what this dialog sets is written: never the account of a login not remembered.
    const bool statusStored = settings->StoreStatusInfo();
    SetStoreBusy(true);
    settings->StoreProxyInfo(this, [this, statusStored, closeWhenKept, removal = proxy.password.isEmpty()](
                                       RZAppStausInfoMgr::Kept kept) {
        SetStoreBusy(false);
        QString notice;
        if (!kept.secrets)
            notice = removal ? kTextProxyPasswordNotRemoved : kTextProxyPasswordNotKept;
        SettingsWritten(statusStored && kept.files, notice, closeWhenKept);
    });
    return true;
}

void RZUserSetDlg::SettingsWritten(bool filesKept, const QString& notice, bool closeWhenKept)
{
    if (!filesKept) {
        ui->label_Erro->setText(QStringLiteral("设置未能保存"));
        return;
    }
    ui->label_Erro->clear();
    auto finish = [this, closeWhenKept] {
        if (closeWhenKept) {
            accept();
            close();
        }
    };
    if (notice.isEmpty())
        return finish();
    // The settings are saved; only the password is not where it was meant to be. Told once,
    // above this dialog, which closes (on OK) when the notice has been read.
    auto* box = new RZFileContolMessageDlg(notice, MessageIcon_Notice, this);
    box->setObjectName(QStringLiteral("PasswordNotice"));
    connect(box, &QDialog::finished, this, [box, finish] {
        box->deleteLater();
        finish();
    });
    box->open();
}

void RZUserSetDlg::SlotApply()
{
    ApplySettings(false);
}

void RZUserSetDlg::SlotOk()
{
    ApplySettings(true);
}

void RZUserSetDlg::SlotCancel()
{
    reject();
    close();
}

void RZUserSetDlg::UseDefaultFolder(bool use)
{
    ui->label_DefaultPath->SetEditText(use ? DocumentsFolder() : QString());
    ui->label_SelectDefautPath->SetEnabel(use);
}

void RZUserSetDlg::PickDefaultFolder()
{
    const QString start = RZLocalPicker::StartFolder(CRZDataMgr::InitInstance()->GetLastSelDownLoadDir());
    const QString chosen = RZLocalPicker::ExistingFolder(nullptr, QStringLiteral("选择文件默认下载目录"), start);
    if (!chosen.isEmpty())
        ui->label_DefaultPath->SetEditText(chosen);
}

void RZUserSetDlg::TestProxy()
{
    const QString addr = ui->label_Addr->GetText();
    const QString port = ui->label_Port->GetText();
    if (addr.isEmpty() || port.isEmpty()) {
        ShowTestAnswer(QStringLiteral("Ip地址和端口不能为空."));
        return;
    }
    const QString refused = ProxyFieldsError(true, addr, port);
    int result = 99;
    if (refused.isEmpty()) {
        const QString url = "http://" + RZServiceConfig::Current().apiHost + "/?a=report";
        const QString user = ui->label_UserName->GetText();
        const QString password = ui->label_PassWord->GetText();
        setEnabled(false);
        result = RZGuiWait::Run([=] { return RZHttpMgr::InitInstance()->TestProxy(url, addr, port, user, password); });
        setEnabled(true);
        if (RZGuiWait::Abandoned())
            return;  // the session ends: nothing is told
    }
    ShowTestAnswer(result != 99 ? QStringLiteral("成功连接代理服务器") : QStringLiteral("无法连接代理服务器"), true);
}

void RZUserSetDlg::ShowTestAnswer(const QString& text, bool tested)
{
    // In the client's own box, as every other answer; the test's own answers carry its title,
    // which the frameless box shows as a line, and the logo.
    RZFileContolMessageDlg box(text, MessageIcon_Notice);
    box.setObjectName(QStringLiteral("ProxyTestAnswer"));
    if (tested)
        box.ShowTitled(QStringLiteral("连接测试"), QString::fromLatin1(RZLook::App::Logo));
    box.exec();
}

bool RZUserSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The checks take Space themselves.
    if (event->type() == QEvent::KeyPress && IsButton(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                ClickFromKeyboard(static_cast<QWidget*>(watched));
            return true;
        }
    }
    // Its text and Space press the check too.
    if (IsPressOf(watched, event, ui->label_CheckUseDefaultPath)) {
        UseDefaultFolder(!ui->label_CheckUseDefaultPath->IsCheck());
    } else if (IsPressOf(watched, event, ui->label_SelectDefautPath)) {
        if (ui->label_SelectDefautPath->IsEnabel()) {
            PickDefaultFolder();
            ShowNormalAfterThePress(ui->label_SelectDefautPath);
        }
    } else if (IsPressOf(watched, event, ui->label_TestProxy)) {
        if (ui->label_TestProxy->IsEnabel()) {
            TestProxy();
            ShowNormalAfterThePress(ui->label_TestProxy);
        }
    }
    return QDialog::eventFilter(watched, event);
}
