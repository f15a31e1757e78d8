#include "QLogWindowContrlLabel.h"

#include "CRZLogInDlg.h"
#include "RZServiceConfig.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {
const QString kSet = QStringLiteral("设置");
const QString kClose = QStringLiteral("关闭");
const QString kLogIn = QStringLiteral("登录");
const QString kSignUp = QStringLiteral("马上注册");
const char* const kSignUpPath = "/signup/signup.php?topnav=1";
const char* const kRecoveryPath = "/member/getpwd/getpwd0.php?entry=sso";

const char* const kLogInRest = "QLabel{border-image:url(:/RezmoDesk/image/log/buttonBk.png)}";
const char* const kLogInOver = "QLabel{border-image:url(:/RezmoDesk/image/log/buttonMsOver.png)}";
const char* const kLogInPress = "QLabel{border-image:url(:/RezmoDesk/image/log/buttonPress.png)}";

// A configured host may carry its own scheme; a bare host name is reached over HTTPS.
QUrl PageOnHost(const QString& host, const char* path)
{
    const QString base = host.contains(QLatin1String("://")) ? host : QStringLiteral("https://") + host;
    return QUrl(base + QLatin1String(path));
}
} // namespace

QLogWindowContrlLabel::QLogWindowContrlLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void QLogWindowContrlLabel::ShowImage(const char* name)
{
    setPixmap(QPixmap(QStringLiteral(":/RezmoDesk/image/log/") + QLatin1String(name)));
}

void QLogWindowContrlLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (contrlTxt == kSet) {
        ShowImage("SetMousePress.png");
        if (parentDlg)
            parentDlg->SetAppConfig();
    } else if (contrlTxt == kClose) {
        ShowImage("PressClose.png");
        if (parentDlg) {
            parentDlg->reject();
            parentDlg->close();
        }
    } else if (contrlTxt == kLogIn) {
        setStyleSheet(kLogInPress);
    }
}

void QLogWindowContrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (contrlTxt == kSet) {
        ShowImage("SetMouseOver.png");
    } else if (contrlTxt == kClose) {
        ShowImage("closeMouseOver.png");
    } else if (contrlTxt == kLogIn) {
        setStyleSheet(kLogInRest);
        if (parentDlg && parentDlg->LogIn() == 0) {
            parentDlg->accept();
            parentDlg->close();
        }
    } else if (contrlTxt == kSignUp) {
        QDesktopServices::openUrl(PageOnHost(RZServiceConfig::Current().signUpHost, kSignUpPath));
    } else {
        QDesktopServices::openUrl(PageOnHost(RZServiceConfig::Current().recoveryHost, kRecoveryPath));
    }
}

void QLogWindowContrlLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (contrlTxt == kSet)
        ShowImage("SetMouseOver.png");
    else if (contrlTxt == kClose)
        ShowImage("closeMouseOver.png");
    else if (contrlTxt == kLogIn)
        setStyleSheet(kLogInOver);
}

void QLogWindowContrlLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (contrlTxt == kSet)
        ShowImage("SetBt.png");
    else if (contrlTxt == kClose)
        ShowImage("Close.png");
    else if (contrlTxt == kLogIn)
        setStyleSheet(kLogInRest);
}
