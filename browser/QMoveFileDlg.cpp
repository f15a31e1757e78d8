#include "QMoveFileDlg.h"

#include "QMoveFileTreeWidget.h"
#include "RZShapedWindow.h"
#include "RZWindowDrag.h"
#include "ui_QMoveFileDlg.h"

#include <QEvent>

namespace {

const char kImages[] = ":/RezmoDesk/image/MoveAndDragUpload/";
const QRect kDragStrip(0, 0, 364, 25);  // x 0 to 363, y 0 to 24

QString ButtonStyle(const char* image)
{
    return QString("QLabel{border-image:url(:/RezmoDesk/image/log/%1)}").arg(QLatin1String(image));
}

QPixmap Image(const char* name) { return QPixmap(QLatin1String(kImages) + QLatin1String(name)); }

}  // namespace

QMoveFileDlg::QMoveFileDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui_QMoveFileDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    RZShapedWindow::Apply(this);
    setWindowIcon(QIcon(":/RezmoDesk/image/RezmoLogo.png"));
    ui->label_Top->setPixmap(Image("Top.png"));
    ui->label_Back->setPixmap(Image("Back.png"));
    ui->label_Close->setPixmap(Image("Close.png"));
    ui->label_logo->setPixmap(QPixmap(":/RezmoDesk/image/RezmoLogo.ico"));
    ui->label_OK->setAlignment(Qt::AlignCenter);
    ui->label_cancel->setAlignment(Qt::AlignCenter);
    ui->label_OK->setStyleSheet(ButtonStyle("buttonBk.png"));
    ui->label_cancel->setStyleSheet(ButtonStyle("buttonBk.png"));
    for (QLabel* label : {ui->label_Close, ui->label_cancel, ui->label_OK})
        label->installEventFilter(this);
    ui->MoveFileDirTree->setStyleSheet(ui->MoveFileDirTree->styleSheet() + "QTreeWidget{background:white}");
    new RZWindowDrag(this, [](const QPoint& pos) { return kDragStrip.contains(pos); });
}

QMoveFileDlg::~QMoveFileDlg() = default;

QMoveFileTreeWidget* QMoveFileDlg::Tree() const { return ui->MoveFileDirTree; }

void QMoveFileDlg::ExcludeFolders(const std::set<QString>& ids) { ui->MoveFileDirTree->ExcludeFolders(ids); }

void QMoveFileDlg::accept()
{
    const QList<QTreeWidgetItem*> selected = ui->MoveFileDirTree->selectedItems();
    const QString id = selected.isEmpty() ? QString() : ui->MoveFileDirTree->FolderIdOf(selected.first());
    selectedDirId = id.isEmpty() ? QStringLiteral("0") : id;
    QDialog::accept();
}

bool QMoveFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QDialog::eventFilter(watched, event);
    const bool isClose = label == ui->label_Close;
    switch (event->type()) {
    case QEvent::Enter:
        if (isClose)
            label->setPixmap(Image("CloseHover.png"));
        else
            label->setStyleSheet(ButtonStyle("buttonMsOver.png"));
        break;
    case QEvent::Leave:
        if (isClose)
            label->setPixmap(Image("Close.png"));
        else
            label->setStyleSheet(ButtonStyle("buttonBk.png"));
        break;
    case QEvent::MouseButtonPress:
        if (isClose)
            label->setPixmap(Image("ClosePress.png"));
        else
            label->setStyleSheet(ButtonStyle("buttonPress.png"));
        if (label == ui->label_OK)
            accept();
        else
            reject();
        break;
    default:
        break;
    }
    return false;
}
