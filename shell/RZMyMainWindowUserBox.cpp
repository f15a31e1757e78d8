// The user box of the main window: avatar, display name and the space bar with its text.
#include "RZMyMainWindow.h"

#include "RZAppStausInfoMgr.h"
#include "RZFileTexts.h"
#include "RZGuiWait.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZLook.h"
#include "RZSpaceText.h"
#include "ui_RZMyMainWindow.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <utility>

namespace {
constexpr int kNameMaxChars = 8;
const char* const kDefaultPhoto = RZLook::App::DefaultUserPhoto;
const char* const kDefaultName = "Tazro用户";
}

void RZMyMainWindow::DispUserInfo()
{
    // The window waits on the profile and the avatar. A refresh asked for during a wait (a tree
    // load that ended) runs once, after it: two at once would remove the avatar file while the
    // other writes it.
    if (RZGuiWait::Waiting())
        return RZGuiWait::WhenFree(this, "userInfo", [this] { DispUserInfo(); });
    ShowUserInfo();
    SetUseSpaceInfo();
}

void RZMyMainWindow::ShowUserInfo()
{
    const QString folder = GetAppStorePath() + QStringLiteral("/image");
    MakePrivateFolder(folder);
    const QString photo = folder + QDir::separator() + QStringLiteral("photo.JPEG");
    QFile::remove(photo);
    QFile::remove(folder + QDir::separator() + QStringLiteral("photo.bmp"));

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QString name, password;
    settings->GetUserInfo(name, password);
    // The disk password goes to the microblog proxy only for microblog accounts.
    const bool microblog = settings->GetAccountType() == AccountType_Brixo;
    const BrixoInfo profile = RZGuiWait::Run([microblog, name, password, photo] {
        BrixoInfo fetched;
        if (!microblog)
            return fetched;
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        http->GetBrixoInfo(name, password, fetched);
        QString target = photo;
        if (!fetched.profile_image_url.isEmpty())
            http->GetUserPicFile(fetched.profile_image_url, target);
        return fetched;
    });
    if (RZGuiWait::Abandoned())
        return;  // the session ends: nothing of the call is shown

    ShowAvatar(photo);
    ui->label_2->setStyleSheet(RZLook::MainWindow::UserPhoto);
    ui->label_2->setVisible(true);

    if (!profile.screen_name.isEmpty()) {
        // A server name like any other: controls shown, not obeyed, and bounded.
        const QString shown = RZFileTexts::DisplayName(profile.screen_name);
        ui->label->setText(MyDispText(shown, kNameMaxChars));
        ui->label->setToolTip(PlainToolTip(shown));
    } else {
        ui->label->setText(QString::fromUtf8(kDefaultName));
        ui->label->setToolTip(QString::fromUtf8(kDefaultName));
    }
    // Names come from the service: never rich text.
    ui->label->setTextFormat(Qt::PlainText);
    ui->label->setStyleSheet(RZLook::MainWindow::UserName);
}

void RZMyMainWindow::ShowAvatar(const QString& photoPath)
{
    if (!QFile::exists(photoPath)) {
        ui->label_2->setPixmap(QPixmap(kDefaultPhoto));
        return;
    }
    QPixmap picture(photoPath);
    if (picture.isNull()) {
        // Not a JPEG after all: keep it under the other name and try it as such.
        QString bmp = photoPath;
        bmp.replace(QStringLiteral(".JPEG"), QStringLiteral(".bmp"));
        QFile::rename(photoPath, bmp);
        picture = QPixmap(bmp);
    }
    // Avatars come at 100 x 100 (or any size): fit them into the box, keeping their shape.
    if (!picture.isNull())
        picture = picture.scaled(ui->label_2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui->label_2->setPixmap(picture);
}

void RZMyMainWindow::SetUseSpaceInfo()
{
    // One space request at a time: a refresh asked for during a wait (a finished upload) asks
    // once, after it, so the last shown values are never older than the last ask.
    if (RZGuiWait::Waiting())
        return RZGuiWait::WhenFree(this, "space", [this] { SetUseSpaceInfo(); });
    // After a request of the same action got no answer the space is not asked for: the figures
    // stay as they were rather than read as a failed request's.
    if (RZGuiWait::ActionCut())
        return;
    const std::pair<qint64, qint64> space = RZGuiWait::Run([] {
        qint64 used = 0;
        qint64 total = 0;
        RZHttpMgr::InitInstance()->GetSpaceInfo(used, total);
        return std::make_pair(used, total);
    });
    if (!RZGuiWait::Abandoned())
        ShowSpace(space.first, space.second);
}

void RZMyMainWindow::ShowSpace(qint64 used, qint64 total)
{
    QMutexLocker lock(&spaceMutex);
    RZAppStausInfoMgr::InitInstance()->SetUserSpaceInfo(used, total);
    ui->progressBar->setValue(SpaceBarValue(used, total));
    ui->progressBar->setStyleSheet(RZLook::ProgressBar::Plain);
    ui->progressBar->setTextVisible(false);
    ui->label_TotalSize->setText(QStringLiteral("%1/%2").arg(SpaceText(used, false), SpaceText(total, true)));
}
