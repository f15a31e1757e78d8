#include "QLogWindowContrlLabel.h"

#include "CRZLogInDlg.h"
#include "RZKeyTable.h"
#include "RZLook.h"
#include "RZOpenLink.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"

#include <QMouseEvent>
#include <QUrl>

namespace {
const char* const kSignUpPath = "/signup/signup.php?topnav=1";
const char* const kRecoveryPath = "/member/getpwd/getpwd0.php?entry=sso";
const char* const kImageFolder = RZLook::Login::ImageFolder;

// A configured host is a bare host (or address and port): the pages are reached over HTTPS.
QUrl PageOnHost(const QString& host, const char* path)
{
    return QUrl(QStringLiteral("https://") + host + QLatin1String(path));
}

void OpenSettings(CRZLogInDlg* dlg)
{
    if (dlg)
        dlg->SetAppConfig();
}

void Dismiss(CRZLogInDlg* dlg)
{
    if (dlg) {
        dlg->reject();
        dlg->close();
    }
}

void TryLogIn(CRZLogInDlg* dlg)
{
    if (dlg && dlg->LogIn() == rzresult::kOk) {
        dlg->accept();
        dlg->close();
    }
}

// Without a usable configuration the hosts are placeholders: no page opens, and the dialog's
// fault line says why, as at a sign-in.
void OpenPage(CRZLogInDlg* dlg, QString RZServiceConfig::*host, const char* path)
{
    const RZServiceConfig config = RZServiceConfig::Current();
    if (!config.IsUsable()) {
        if (dlg)
            dlg->CheckServiceConfig();
        return;
    }
    RZOpenLink::Open(PageOnHost(config.*host, path));
}

void OpenSignUp(CRZLogInDlg* dlg) { OpenPage(dlg, &RZServiceConfig::signUpHost, kSignUpPath); }
void OpenRecovery(CRZLogInDlg* dlg) { OpenPage(dlg, &RZServiceConfig::recoveryHost, kRecoveryPath); }

struct ControlSpec {
    const char* key;
    bool styled;  // its looks are border images of a style sheet rather than pixmaps
    // Images under log/; null where that moment shows none.
    const char* rest;
    const char* hover;
    const char* pressed;
    const char* released;
    void (*onPress)(CRZLogInDlg*);    // left press
    void (*onRelease)(CRZLogInDlg*);  // release of any button
};

const ControlSpec kControls[] = {
    {"设置", false, "SetBt.png", "SetMouseOver.png", "SetMousePress.png", "SetMouseOver.png", &OpenSettings, nullptr},
    {"关闭", false, "Close.png", "closeMouseOver.png", "PressClose.png", "closeMouseOver.png", &Dismiss, nullptr},
    {"登录", true, "buttonBk.png", "buttonMsOver.png", "buttonPress.png", "buttonBk.png", nullptr, &TryLogIn},
    {"马上注册", false, nullptr, nullptr, nullptr, nullptr, nullptr, &OpenSignUp},
    {"找回密码", false, nullptr, nullptr, nullptr, nullptr, nullptr, &OpenRecovery},
};

const ControlSpec* FindControl(const QString& key) { return FindRowByKey(kControls, key); }
} // namespace

QLogWindowContrlLabel::QLogWindowContrlLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void QLogWindowContrlLabel::SetContrlTxt(const QString& key)
{
    contrlTxt = key;
    if (const ControlSpec* control = FindControl(key))
        ShowLook(control->styled, control->rest);
}

void QLogWindowContrlLabel::ShowLook(bool styled, const char* name)
{
    if (!name)
        return;
    const QString path = QLatin1String(kImageFolder) + QLatin1String(name);
    if (styled)
        setStyleSheet(QString::fromLatin1(RZLook::Login::BorderImage).arg(path));
    else
        setPixmap(QPixmap(path));
}

void QLogWindowContrlLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    const ControlSpec* control = FindControl(contrlTxt);
    if (!control || event->button() != Qt::LeftButton)
        return;
    ShowLook(control->styled, control->pressed);
    if (control->onPress)
        control->onPress(parentDlg);
}

void QLogWindowContrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    const ControlSpec* control = FindControl(contrlTxt);
    if (!control)
        return;
    ShowLook(control->styled, control->released);
    // The links are not given the dialog: they act on the one they stand in.
    if (control->onRelease)
        control->onRelease(parentDlg ? parentDlg : qobject_cast<CRZLogInDlg*>(window()));
}

void QLogWindowContrlLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // Off while the sign-in waits: it must not look pressable.
    if (!isEnabled())
        return;
    if (const ControlSpec* control = FindControl(contrlTxt))
        ShowLook(control->styled, control->hover);
}

void QLogWindowContrlLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (const ControlSpec* control = FindControl(contrlTxt))
        ShowLook(control->styled, control->rest);
}
