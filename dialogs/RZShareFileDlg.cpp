/*
 * Builds the share dialog and runs its three actions. The constructor creates the three pages from
 * the file record and adds them as microblog, e-mail and link, so tab indices 0, 1 and 2 match
 * TabViewType. It ties each image label to its key and to this dialog, and hides the tab bar so
 * only those labels switch pages. The post and mail slots check their input locally, then run the
 * request through SendOnce, which disables the dialog and sets sending. Success closes the dialog
 * and shows a result box; failure writes to the message line.
 */
#include "RZShareFileDlg.h"

#include "QShareToBrixoWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZLook.h"
#include "RZMessageDlg.h"
#include "RZGuiWait.h"
#include "RZResultCodes.h"
#include "RZShapedWindow.h"
#include "RZShareUrlCopyWidget.h"
#include "RZShareWithEmailWidget.h"
#include "RZWindowDrag.h"
#include "ui_RZShareFileDlg.h"

#include <QTabBar>
#include <QUrl>
#include <set>

namespace {
const char* const kRed = RZLook::Share::ErrorText;
const char* const kBlue = RZLook::Share::NoticeText;
const QString kTooLong = QStringLiteral("文件不能分享到Brixo,字数超过限制!");
const QString kNotBrixoUser = QStringLiteral("文件不能分享到Brixo,不是Brixo用户!");
const QString kDiskAccount = QStringLiteral("Rezmo帐号不能分享到Brixo!");
const QString kPostFailed = QStringLiteral("文件分享到Brixo失败,请稍后重试!");
const QString kBadEmail = QStringLiteral("email地址格式错误.");
const QString kMailFailed = QStringLiteral("邮件分享失败,未发送的地址请重试.");
const QString kNoEmail = QStringLiteral("请输入邮箱地址.");
}  // namespace

RZShareFileDlg::RZShareFileDlg(_FileInfo record, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZShareFileDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);

    ui->label_top->setPixmap(QPixmap(RZLook::MoveDialog::Top));
    ui->label_back->setPixmap(QPixmap(RZLook::Share::Back));
    ui->label_logo->setPixmap(QPixmap(RZLook::App::LogoIco));

    // The record is stored before the pages are built, because they take the file and its share
    // link from this copy.
    file = record;
    brixoPage = new QShareToBrixoWidget(file, this);
    urlPage = new RZShareUrlCopyWidget(file.shareUrl, this);
    // Pages built without a parent are reparented to the tab widget by addTab, which then owns
    // them.
    emailPage = new RZShareWithEmailWidget(this);
    ui->sharetabWidget->addTab(brixoPage, QStringLiteral("分享到Brixo"));
    ui->sharetabWidget->addTab(emailPage, QStringLiteral("邮件分享"));
    ui->sharetabWidget->addTab(urlPage, QStringLiteral("复制链接"));

    // These keys must match entries of the label's image table, or the labels show no image.
    const std::pair<RZShareFileContrlLabel*, const char*> keys[] = {
        {ui->label_ShareToBrixoTabBt, "ShareToRezmoTab"}, {ui->label_ShareWithEmailTabBt, "ShareWithEmailTab"},
        {ui->label_CopyUrlBt, "CopyUrlTab"},             {ui->label_SendBrixo, "ShareToRezmoBt"},
        {ui->label_EmailSend, "EmailSendBt"},            {ui->label_CopyUrl, "CopyUrlBt"},
        {ui->label_Close, "close"},
    };
    for (const auto& [label, key] : keys) {
        label->SetContrlTxt(QLatin1String(key));
        label->SetParentDlg(this);
        label->ShowNormalImage();
    }
    ui->label_ErroMsg->SetParentDlg(this);
    ui->label_ErroMsg->setTextFormat(Qt::PlainText);
    ui->label_ErroMsg->setStyleSheet(RZLook::Text::Error);

    ui->sharetabWidget->setStyleSheet(RZLook::Share::Tabs);
    ui->sharetabWidget->setTabPosition(QTabWidget::South);
    // With the bar hidden, only the image labels above can change the page.
    ui->sharetabWidget->tabBar()->hide();
    ui->label_logo_2->setStyleSheet(RZLook::Text::Title);

    // The opening state matches page 0: the post button is visible and the microblog tab is
    // chosen.
    ShowButton(QStringLiteral("确定"));
    ui->label_ShareToBrixoTabBt->SetChosen(true);  // the page it opens on
    setWindowIcon(QIcon(RZLook::App::Logo));
    // The top bar's size at the dialog's origin: (0, 0) to (473, 29).
    RZWindowDrag::ByStrip(this, ui->label_top);
}

RZShareFileDlg::~RZShareFileDlg() = default;

bool RZShareFileDlg::IsShareableLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void RZShareFileDlg::ShowTabView(TabViewType view)
{
    // The shown page's tab stays highlighted; the others rest.
    ui->label_ShareToBrixoTabBt->SetChosen(view == TabView_Brixo);
    // Exactly one tab is chosen, and any view other than the first two, CopyUrl included, selects
    // the link tab.
    ui->label_ShareWithEmailTabBt->SetChosen(view == TabView_Email);
    ui->label_CopyUrlBt->SetChosen(view != TabView_Brixo && view != TabView_Email);
    if (view == TabView_Brixo) {
        ui->sharetabWidget->setCurrentIndex(0);
    } else if (view == TabView_Email) {
        ui->sharetabWidget->setCurrentIndex(1);
        emailPage->clearFocus();
        emailPage->setFocus();
    } else {
        ui->sharetabWidget->setCurrentIndex(2);
    }
}

void RZShareFileDlg::ShowButton(QString word)
{
    // "确定" shows the post button, "发送" the mail button and any other word the copy button. Each
    // switch also clears the message line.
    ui->label_SendBrixo->setVisible(word == QStringLiteral("确定"));
    ui->label_EmailSend->setVisible(word == QStringLiteral("发送"));
    ui->label_CopyUrl->setVisible(word != QStringLiteral("确定") && word != QStringLiteral("发送"));
    ui->label_ErroMsg->clear();
}

void RZShareFileDlg::ShowError(const QString& text)
{
    // The red style is set every time, because a copy turns the line blue.
    ui->label_ErroMsg->setStyleSheet(kRed);
    ui->label_ErroMsg->setText(text);
}

void RZShareFileDlg::CopyShareUrl()
{
    // The notice is shown without any check of the clipboard's result.
    urlPage->SlotCopyUrlToClipboard();
    ui->label_ErroMsg->setText(QStringLiteral("已复制到剪贴板，直接ctrl+v粘贴给好友吧！"));
    ui->label_ErroMsg->setStyleSheet(kBlue);
}

int RZShareFileDlg::SendOnce(const std::function<int()>& request)
{
    // Both guards are set before the request and lifted after it; the slots test sending first, so
    // a call that arrives while a request runs has no effect.
    sending = true;
    setEnabled(false);
    const int result = RZGuiWait::Run(request);
    setEnabled(true);
    sending = false;
    return result;
}

void RZShareFileDlg::FinishWithResultBox(const QString& text)
{
    // The dialog is gone before the box opens, so the box has no parent and is kept on top. exec
    // blocks until the user closes the box.
    accept();
    close();
    RZMessageDlg box(text, nullptr);
    box.setStatus(RZMessageDlg::Status_Ok);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

void RZShareFileDlg::SlotShareFileToBrixo()
{
    if (sending)
        return;
    // The account type is checked first, before the stored credentials are read.
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    // The disk's own password never goes to the microblog.
    if (settings->GetAccountType() != AccountType_Brixo) {
        ShowError(kDiskAccount);
        return;
    }
    QString account, password;
    settings->GetUserInfo(account, password);
    // This first call refreshes the stored text that IsTextOutNums measures; the text is composed
    // again for sending.
    brixoPage->GetShareText();
    if (!brixoPage->IsTextOutNums()) {
        ShowError(kTooLong);
        return;
    }
    const QString text = brixoPage->GetShareText();
    // The lambda copies account, password and text, so the request never touches this dialog's
    // state.
    const int result =
        SendOnce([=] { return RZHttpMgr::InitInstance()->ShareToBrixo(account, password, text); });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing is told
    // A server-side length refusal reuses the local too-long message; any other failing code gets
    // the generic one.
    if (result == rzresult::kOk)
        FinishWithResultBox(QStringLiteral("文件已成功分享到Brixo!"));
    else if (result == rzresult::kBrixoNotAUser)
        ShowError(kNotBrixoUser);
    else if (result == rzresult::kBrixoTextTooLong)
        ShowError(kTooLong);
    else
        ShowError(kPostFailed);
}

void RZShareFileDlg::SlotShareWithEmail()
{
    if (sending)
        return;
    // The set drops duplicates and sorts; six lines holding one repeated address count as five and
    // pass the limit.
    std::set<QString> addresses;
    emailPage->GetShareEMails(addresses);
    if (addresses.empty()) {
        ShowError(kNoEmail);
        return;
    }
    if (addresses.size() > size_t(kMaxEmails)) {
        // Over the limit, the message is shown and nothing is sent.
        ui->label_ErroMsg->setText(QStringLiteral("最多能分享到5个邮箱地址"));
        return;
    }
    // Every line is checked before the first mail goes out.
    for (const QString& address : addresses) {
        if (!IsEmail(address)) {
            ShowError(kBadEmail);
            return;
        }
    }
    QString fid = file.id;
    // The lambda takes unsent by reference and erases each address once its mail has gone out. For
    // a, b, c where b fails, unsent is left holding b and c.
    std::vector<QString> unsent(addresses.begin(), addresses.end());
    const int result = SendOnce([&fid, &unsent] {
        while (!unsent.empty()) {
            QString address = unsent.front();
            const int code = RZHttpMgr::InitInstance()->ShareWithEmail(fid, address);
            if (code != rzresult::kOk)
                return code;
            unsent.erase(unsent.begin());
        }
        return rzresult::kOk;
    });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing is told
    if (result == rzresult::kOk) {
        FinishWithResultBox(QStringLiteral("文件通过邮件分享成功!"));
        return;
    }
    // What went out is not sent again on the next press.
    emailPage->SetAddresses(unsent);
    ShowError(kMailFailed);
}
