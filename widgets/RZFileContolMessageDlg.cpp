#include "RZFileContolMessageDlg.h"

#include "RZLook.h"
#include "RZShapedWindow.h"
#include "RZWindowDrag.h"
#include "ui_RZFileContolMessageDlg.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {
constexpr int kDialogWidth = 409;
constexpr int kDialogHeight = 289;
constexpr int kDragStripHeight = 25;
// A notice's single button sits this far right of the panel's centre line.
constexpr int kNoticeButtonShift = 10;
// The title line within the panel's top strip, as the login dialog places its title.
constexpr int kTitleLeft = 12;
constexpr int kTitleTop = 6;
constexpr int kTitleHeight = 16;
}

RZFileContolMessageDlg::RZFileContolMessageDlg(const QString& text, MessageIconType type, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_RZFileContolMessageDlg>())
{
    ui->setupUi(this);
    resize(kDialogWidth, kDialogHeight);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setStyleSheet(RZLook::Window::TransparentFrame);
    ui->label_Back->setStyleSheet(RZLook::ConfirmBox::Back);
    ui->label_OK->setPixmap(QPixmap(RZLook::ConfirmBox::Ok));
    ui->label_Cancel->setPixmap(QPixmap(RZLook::ConfirmBox::Cancel));
    ui->label_Message->setText(text);
    ui->label_OK->SetCtrlTxt(QStringLiteral("确定"));
    ui->label_Cancel->SetCtrlTxt(QStringLiteral("取消"));
    ui->label_OK->SetParentDlg(this);
    ui->label_Cancel->SetParentDlg(this);
    if (type == MessageIcon_Notice) {
        ui->label_Icon->setPixmap(QPixmap(RZLook::ConfirmBox::Warning));
        ui->label_Cancel->hide();
        ui->label_OK->move(ui->label_Back->width() / 2 - ui->label_OK->width() / 2 + kNoticeButtonShift,
                          ui->label_OK->y());
    } else {
        ui->label_Icon->setPixmap(QPixmap(RZLook::ConfirmBox::Question));
    }
    RZWindowDrag::ByTopRows(this, kDragStripHeight);
    // Its buttons are labels: the box itself takes the keys.
    setFocusPolicy(Qt::StrongFocus);
}

RZFileContolMessageDlg::~RZFileContolMessageDlg() = default;

void RZFileContolMessageDlg::ShowTitled(const QString& title, const QString& picture)
{
    setWindowTitle(title);
    setWindowIcon(QIcon(picture));
    auto* line = new QLabel(title, this);
    line->setObjectName(QStringLiteral("label_Title"));
    line->setTextFormat(Qt::PlainText);
    line->setStyleSheet(RZLook::Text::Title);
    const QRect panel = ui->label_Back->geometry();
    line->setGeometry(panel.x() + kTitleLeft, panel.y() + kTitleTop, panel.width() - 2 * kTitleLeft, kTitleHeight);
    line->setVisible(true);
    ui->label_Icon->setPixmap(QPixmap(picture));
}

namespace {
// Raises the notice each time its owner shows. Without a window manager a window stands above
// those mapped before it, so an owner shown after its notice would hide it.
class KeepAboveOwner : public QObject {
public:
    KeepAboveOwner(QWidget* owner, QDialog* notice)
        : QObject(notice)
        , notice(notice)
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Queued: the owner is mapped only after its show event.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, notice, [notice = notice] { notice->raise(); });
        return false;
    }

private:
    QDialog* notice;
};
}  // namespace

RZFileContolMessageDlg* RZFileContolMessageDlg::ShowNotice(const QString& text, QWidget* owner)
{
    auto* notice = new RZFileContolMessageDlg(text, MessageIcon_Notice, owner);
    QObject::connect(notice, &QDialog::finished, notice, &QObject::deleteLater);
    if (owner)
        new KeepAboveOwner(owner, notice);
    notice->show();
    return notice;
}

void RZFileContolMessageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();  // Qt gives the focus once the window is mapped
    // A field the caller gave the focus keeps it; otherwise the box itself takes the keys.
    if (!focusWidget())
        setFocus(Qt::ActiveWindowFocusReason);
}

void RZFileContolMessageDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) {
        accept();
        close();
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();  // as Cancel does; a notice's answer is not read
    }
}
