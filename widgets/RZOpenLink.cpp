#include "RZOpenLink.h"

#include "RZFileContolMessageDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace RZOpenLink {

namespace {

const char kNoBrowser[] = "没有可以打开网页的浏览器,请手动访问:";
const char kNoFolderProgram[] = "没有可以打开文件夹的程序:";
const char kNoFileProgram[] = "没有可以打开此文件的程序:";

Opener& CurrentOpener()
{
    static Opener opener;
    return opener;
}

QString Address(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
}

const char* Reason(const QUrl& url)
{
    if (!url.isLocalFile())
        return kNoBrowser;
    return QFileInfo(url.toLocalFile()).isDir() ? kNoFolderProgram : kNoFileProgram;
}

// Stands alone and blocks nothing: it may come from a menu, a dialog or a finished download.
void ShowNotice(const QUrl& url)
{
    auto* notice = new RZFileContolMessageDlg(CannotOpenText(url), MessageIcon_Notice);
    notice->setObjectName(QStringLiteral("CannotOpenNotice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* message = notice->findChild<QLabel*>(QStringLiteral("label_Message"))) {
        // Addresses and file names are shown as they are, never as markup; a long one is cut in
        // its middle to the box and shown whole in the tool tip.
        const QString address = Address(url);
        message->setTextFormat(Qt::PlainText);
        message->setText(QString::fromUtf8(Reason(url)) + QLatin1Char('\n') +
                         message->fontMetrics().elidedText(address, Qt::ElideMiddle, message->width()));
        message->setToolTip(address);
    }
    // Over a modal dialog (the login) a window of its own would take no clicks.
    if (QApplication::activeModalWidget())
        notice->setWindowModality(Qt::ApplicationModal);
    notice->show();
}

}  // namespace

QString CannotOpenText(const QUrl& url)
{
    return QString::fromUtf8(Reason(url)) + QLatin1Char('\n') + Address(url);
}

bool Open(const QUrl& url)
{
    const bool opened = CurrentOpener() ? CurrentOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ShowNotice(url);
    return opened;
}

void SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

}  // namespace RZOpenLink
