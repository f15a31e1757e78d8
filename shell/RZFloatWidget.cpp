#include "RZFloatWidget.h"

#include "CTaskDispModel.h"
#include "QMoveFileDlg.h"
#include "RZFileView.h"
#include "RZGuiWait.h"
#include "RZLook.h"
#include "RZMyMainWindow.h"
#include "RZShapedWindow.h"
#include "RZTaskDispTicker.h"
#include "RZUploadIntake.h"
#include "ui_RZFloatWidget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <utility>

namespace {

const char kUriList[] = "text/uri-list";


}  // namespace

RZFloatWidget::RZFloatWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_RZFloatWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // Translucent where the screen composites, else cut to its artwork.
    RZShapedWindow::Apply(this);
    // Its menu holds the way out, which stays live while a call waits; drops do not.
    RZGuiWait::OpensMenu(this);
    setStyleSheet(RZLook::Window::TransparentFrame);
    ui->label_Bk->setPixmap(QPixmap(RZLook::FloatBadge::Back));
    ui->label_StatusPic->setPixmap(QPixmap(RZLook::FloatBadge::DropHere));
    // The counter pictures never change: set once rather than at every refresh.
    ui->label_UpLoadPic->setPixmap(QPixmap(RZLook::FloatBadge::UploadCount));
    ui->label_DownLoadPic->setPixmap(QPixmap(RZLook::FloatBadge::DownloadCount));
    setAcceptDrops(true);
    ShowCounters(false);
    ticker = new RZTaskDispTicker(
        kFreshIntervalMs,
        [] { return CTaskDispModel::Instance()->UpLoadRevision() + CTaskDispModel::Instance()->DownLoadRevision(); },
        [this] {
            FreshShowTask();
            return false;
        },
        this);
}

RZFloatWidget::~RZFloatWidget() = default;

QTimer* RZFloatWidget::FreshTimer() const { return ticker->Timer(); }

void RZFloatWidget::FreshShowTask()
{
    CTaskDispModel* model = CTaskDispModel::Instance();
    const size_t uploads = model->UpLoadItemCount();
    const size_t downloads = model->DownLoadItemCount();
    const bool counting = uploads > 0 || downloads > 0;
    ShowCounters(counting);
    if (counting) {
        ui->label_UpLoadNum->setText(QString("%1").arg(uploads));
        ui->label_DownLoadNum->setText(QString("%1").arg(downloads));
    }
}

void RZFloatWidget::ShowCounters(bool counting)
{
    ui->label_StatusPic->setVisible(!counting);
    for (QLabel* label : {ui->label_UpLoadPic, ui->label_DownLoadPic, ui->label_UpLoadNum, ui->label_DownLoadNum})
        label->setVisible(counting);
}

// ---- mouse: dragged as a whole, its menu, back to the window ----

void RZFloatWidget::mousePressEvent(QMouseEvent* event)
{
    pressGlobalPos = event->globalPosition().toPoint();
    pressWindowPos = pos();
    if (event->button() == Qt::RightButton)
        ShowContextMenu(pressGlobalPos);
}

void RZFloatWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        move(pressWindowPos + event->globalPosition().toPoint() - pressGlobalPos);
}

void RZFloatWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    if (ownerWindow)
        ownerWindow->ShowMainPane();
}

void RZFloatWidget::ShowContextMenu(const QPoint& globalPos)
{
    if (contextMenu)
        contextMenu->deleteLater();
    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("floatMenu"));
    if (ownerWindow) {
        // Switch and exit ask first: they run after the menu has closed, never inside it.
        contextMenu->addAction(QStringLiteral("   显示主界面   "), ownerWindow, &RZMyMainWindow::ShowMainPane);
        RZGuiWait::EndsSession(contextMenu->addAction(QStringLiteral("   切换帐户   "), ownerWindow,
                                                      &RZMyMainWindow::RequestChangeAccount));
        RZGuiWait::EndsSession(
            contextMenu->addAction(QStringLiteral("   退出   "), ownerWindow, &RZMyMainWindow::RequestClose));
    }
    contextMenu->setStyleSheet(RZLook::Menu::Style);
    connect(contextMenu, &QMenu::aboutToHide, contextMenu, &QObject::deleteLater);
    contextMenu->popup(globalPos);
}

// ---- drops ----

std::vector<RZUploadRoot> RZFloatWidget::UploadRoots(const QList<QUrl>& urls)
{
    std::vector<RZUploadRoot> roots;
    for (const QUrl& url : urls) {
        // Local files only: the path of an http or any other URL never names a local file.
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(url.toLocalFile());
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists())
            continue;
        RZUploadRoot root;
        root.localPath = path;
        root.isDir = info.isDir();
        if (root.isDir) {
            root.serviceName = info.fileName();
            if (root.serviceName.isEmpty())
                continue;  // "/": no name to create it under
        }
        roots.push_back(root);
    }
    return roots;
}

void RZFloatWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RZFloatWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void RZFloatWidget::dropEvent(QDropEvent* event)
{
    // One question at a time; a drop that holds nothing to upload asks nothing.
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat(kUriList) || event->source() == this || !pendingDrop.isEmpty() ||
        UploadRoots(data->urls()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    pendingDrop = data->urls();
    // The drag source waits for the drop to return: the modal question comes after it, and
    // never inside a call's wait, where it could not be answered.
    RZGuiWait::AfterWaits(this, [this] { AskDropTarget(); });
}

void RZFloatWidget::AskDropTarget()
{
    // pendingDrop stays set while the question is open, so a drop meanwhile is refused.
    QPointer<QMoveFileDlg> dlg = new QMoveFileDlg(this);
    const int result = dlg->exec();
    if (!dlg)
        return;  // the badge went away while the question was open
    const QString chosen = dlg->selectedDirId;
    delete dlg;
    const QList<QUrl> urls = std::exchange(pendingDrop, {});
    if (result != QDialog::Accepted)
        return;
    dropDirId = chosen;
    RZFileView* pane = ownerWindow ? ownerWindow->FileView() : nullptr;
    if (pane)
        pane->QueueUploadsInto(UploadRoots(urls), RZUploadIntake::BadgeDropped, dropDirId);
}
