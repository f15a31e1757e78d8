/*
 * Shows a frameless dialog for choosing a destination folder. The dialog can be dragged by its top
 * strip. OK, cancel and close are labels, and eventFilter turns them into buttons. OK becomes
 * enabled once a folder in the tree is selected, and accept turns the selection into
 * selectedDirId.
 */
#include "QMoveFileDlg.h"

#include "QMoveFileTreeWidget.h"
#include "RZLook.h"
#include "RZShapedWindow.h"
#include "RZWindowDrag.h"
#include "ui_QMoveFileDlg.h"

#include <QEvent>

namespace {

// RZWindowDrag is given a test of whether a press point lies in this band.
const QRect kDragStrip(0, 0, 364, 25);  // x 0 to 363, y 0 to 24

}  // namespace

QMoveFileDlg::QMoveFileDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui_QMoveFileDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setWindowIcon(QIcon(RZLook::App::Logo));
    ui->label_Top->setPixmap(QPixmap(RZLook::MoveDialog::Top));
    ui->label_Back->setPixmap(QPixmap(RZLook::MoveDialog::Back));
    ui->label_Close->setPixmap(QPixmap(RZLook::MoveDialog::Close));
    ui->label_logo->setPixmap(QPixmap(RZLook::App::LogoIco));
    ui->label_OK->setAlignment(Qt::AlignCenter);
    ui->label_cancel->setAlignment(Qt::AlignCenter);
    ui->label_OK->setStyleSheet(RZLook::MoveDialog::Button);
    ui->label_cancel->setStyleSheet(RZLook::MoveDialog::Button);
    for (QLabel* label : {ui->label_Close, ui->label_cancel, ui->label_OK})
        label->installEventFilter(this);
    // The white variant is appended to the tree's own style sheet, so it overrides only the rules
    // it repeats.
    ui->MoveFileDirTree->setStyleSheet(ui->MoveFileDirTree->styleSheet() + RZLook::Items::MoveTreeWhite);
    new RZWindowDrag(this, [](const QPoint& pos) { return kDragStrip.contains(pos); });
    // "确定" is off until a folder is chosen: with none, it would answer a place nobody picked.
    ui->label_OK->setEnabled(false);
    connect(ui->MoveFileDirTree, &QTreeWidget::itemSelectionChanged, this,
            [this] { ui->label_OK->setEnabled(!ui->MoveFileDirTree->selectedItems().isEmpty()); });
}

QMoveFileDlg::~QMoveFileDlg() = default;

QMoveFileTreeWidget* QMoveFileDlg::Tree() const { return ui->MoveFileDirTree; }

void QMoveFileDlg::ExcludeFolders(const std::set<QString>& ids) { ui->MoveFileDirTree->ExcludeFolders(ids); }

// This also guards a direct call with nothing selected. The root item has no folder record, so
// FolderIdOf returns empty and the root becomes "0".
void QMoveFileDlg::accept()
{
    const QList<QTreeWidgetItem*> selected = ui->MoveFileDirTree->selectedItems();
    if (selected.isEmpty())
        return;  // nothing chosen: the dialog stays open
    const QString id = ui->MoveFileDirTree->FolderIdOf(selected.first());
    selectedDirId = id.isEmpty() ? QStringLiteral("0") : id;
    QDialog::accept();
}

// A disabled label, such as OK before any selection, goes straight to the base filter, so it gets
// no hover look and does not accept. The close label switches pixmaps, while OK and cancel switch
// style sheets. A press on OK accepts, and a press on close or cancel rejects.
bool QMoveFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !label->isEnabled())
        return QDialog::eventFilter(watched, event);
    const bool isClose = label == ui->label_Close;
    switch (event->type()) {
    case QEvent::Enter:
        if (isClose)
            label->setPixmap(QPixmap(RZLook::MoveDialog::CloseHover));
        else
            label->setStyleSheet(RZLook::MoveDialog::ButtonHover);
        break;
    case QEvent::Leave:
        if (isClose)
            label->setPixmap(QPixmap(RZLook::MoveDialog::Close));
        else
            label->setStyleSheet(RZLook::MoveDialog::Button);
        break;
    case QEvent::MouseButtonPress:
        if (isClose)
            label->setPixmap(QPixmap(RZLook::MoveDialog::ClosePressed));
        else
            label->setStyleSheet(RZLook::MoveDialog::ButtonPressed);
        if (label == ui->label_OK)
            accept();
        else
            reject();
        break;
    default:
        break;
    }
    // Returning false lets every event still reach the label itself.
    return false;
}
