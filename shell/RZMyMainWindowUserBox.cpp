// The user box of the main window: avatar, display name and the space bar with its text.
#include "RZMyMainWindow.h"

#include "RZAppStausInfoMgr.h"
#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZLook.h"
#include "RZSpaceText.h"
#include "ui_RZMyMainWindow.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace {
constexpr int kNameMaxChars = 8;
const char* const kDefaultPhoto = RZLook::App::DefaultUserPhoto;
const char* const kDefaultName = "Tazro用户";
}

void RZMyMainWindow::DispUserInfo()
{
    const QString folder = GetAppStorePath() + QStringLiteral("/image");
    MakePrivateFolder(folder);
    const QString photo = folder + QDir::separator() + QStringLiteral("photo.JPEG");
    QFile::remove(photo);
    QFile::remove(folder + QDir::separator() + QStringLiteral("photo.bmp"));

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QString name, password;
    settings->GetUserInfo(name, password);
    BrixoInfo profile;
    // The disk password goes to the microblog proxy only for microblog accounts.
    if (settings->GetAccountType() == AccountType_Brixo) {
        RZHttpMgr* http = RZHttpMgr::InitInstance();
        http->GetBrixoInfo(name, password, profile);
        QString target = photo;
        if (!profile.profile_image_url.isEmpty())
            http->GetUserPicFile(profile.profile_image_url, target);
    }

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
    SetUseSpaceInfo();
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
    QMutexLocker lock(&spaceMutex);
    qint64 used = 0;
    qint64 total = 0;
    RZHttpMgr::InitInstance()->GetSpaceInfo(used, total);
    RZAppStausInfoMgr::InitInstance()->SetUserSpaceInfo(used, total);
    ui->progressBar->setValue(SpaceBarValue(used, total));
    ui->progressBar->setStyleSheet(RZLook::ProgressBar::Plain);
    ui->progressBar->setTextVisible(false);
    ui->label_TotalSize->setText(QStringLiteral("%1/%2").arg(SpaceText(used, false), SpaceText(total, true)));
}
