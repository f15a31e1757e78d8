#include "RZOpenLink.h"

#include "RZFileContolMessageDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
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

// Where the reason and the address stand: inside the box's panel, above its button.
constexpr int kTextLeft = 80;
constexpr int kTextTop = 53;
constexpr int kReasonHeight = 41;
constexpr int kPanelRightMargin = 10;
constexpr int kButtonGap = 4;

// The texts' right edge: inside the box's panel, clear of its border.
int TextRight(const RZFileContolMessageDlg* notice, const QWidget* fallback)
{
    const QWidget* panel = notice->findChild<QWidget*>(QStringLiteral("label_Back"));
    return panel ? panel->geometry().right() - kPanelRightMargin : fallback->geometry().right();
}

// The address whole, wrapped anywhere (an address has no blanks to wrap at), selectable by
// mouse and keyboard so that it can be copied into a browser by hand; plain text, never markup.
QPlainTextEdit* AddressField(RZFileContolMessageDlg* notice, const QLabel* reason, const QString& address)
{
    const QWidget* button = notice->findChild<QWidget*>(QStringLiteral("label_OK"));
    const int right = TextRight(notice, reason);
    const int top = reason->geometry().bottom() + kButtonGap;
    const int bottom = button ? button->y() - kButtonGap : top + kReasonHeight;
    auto* field = new QPlainTextEdit(notice);
    field->setObjectName(QStringLiteral("text_Address"));
    field->setGeometry(QRect(QPoint(kTextLeft, top), QPoint(right, bottom)));
    field->setFont(reason->font());
    field->setFrameShape(QFrame::NoFrame);
    field->viewport()->setAutoFillBackground(false);
    field->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent}"));
    field->setReadOnly(true);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->document()->setDocumentMargin(0);
    field->setPlainText(address);
    field->setToolTip(address);
    return field;
}

// Stands alone and blocks nothing: it may come from a menu, a dialog or a finished download.
void ShowNotice(const QUrl& url)
{
    auto* notice = new RZFileContolMessageDlg(CannotOpenText(url), MessageIcon_Notice);
    notice->setObjectName(QStringLiteral("CannotOpenNotice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* message = notice->findChild<QLabel*>(QStringLiteral("label_Message"))) {
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setText(QString::fromUtf8(Reason(url)));
        // As high as the reason needs, so the address has the rest.
        const int width = TextRight(notice, message) - kTextLeft + 1;
        message->setGeometry(kTextLeft, kTextTop, width, qMin(kReasonHeight, message->heightForWidth(width)));
        // The keys select and copy in it; Return and Escape still answer the box.
        AddressField(notice, message, Address(url))->setFocus();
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
