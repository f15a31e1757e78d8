/*
 * Sets up the designer-made path bar: the path label in blue on a transparent background, and the
 * two view switches. Each switch is given its key text and this bar, so that a press comes back
 * through ChangeViewType as SigChangeViewType. SetDirPath fills the label and its tooltip, and
 * resizeEvent stretches the label and keeps the switches at fixed distances from the right edge.
 */
#include "QToolBarWidgetTop.h"

#include "QViewChangeLabel.h"
#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZLook.h"
#include "ui_QToolBarWidgetTop.h"

#include <QPixmap>
#include <QResizeEvent>

namespace {
constexpr int kPathTextMax = 80;
constexpr int kIconsRightOffset = 30;
constexpr int kRowsRightOffset = 53;
}  // namespace

QToolBarWidgetTop::QToolBarWidgetTop(QWidget* parent) : QWidget(parent), ui(new Ui::QToolBarWidgetTop)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui->label->setWindowFlags(ui->label->windowFlags() | Qt::FramelessWindowHint);
    ui->label->setStyleSheet(RZLook::Text::ToolBarBlue);
    ui->label->setAttribute(Qt::WA_TranslucentBackground);

    ui->label_List->setPixmap(QPixmap(RZLook::ToolBar::Rows));
    ui->label_List->setToolTip("列表模式");
    ui->label_List->setAutoFillBackground(true);
    ui->label_List->setLabelText("列表");
    ui->label_List->setParentWidget(this);

    ui->label_Icon->setPixmap(QPixmap(RZLook::ToolBar::Icons));
    ui->label_Icon->setLabelText("图标");
    ui->label_Icon->setToolTip("图标模式");
    ui->label_Icon->setParentWidget(this);
    ui->label_Icon->setAutoFillBackground(true);

    ui->widget->setStyleSheet(RZLook::ToolBar::ViewSwitch);
}

QToolBarWidgetTop::~QToolBarWidgetTop() = default;

void QToolBarWidgetTop::SetDirPath(const QString& path)
{
    // The shown text is MyDispText's form of the path for a limit of 80, while the tooltip starts
    // from the full path with every space removed.
    ui->label->setText(MyDispText(path, kPathTextMax));
    QString tip = path;
    tip.remove(QLatin1Char(' '));
    // Folder names come from the service: keep the tip plain.
    ui->label->setToolTip(PlainToolTip(MyTipsString(tip)));
}

void QToolBarWidgetTop::ShowIcons()
{
    ui->label_List->showNormal();
    ui->label_Icon->showNormal();
}

void QToolBarWidgetTop::HideIcons()
{
    ui->label_List->hide();
    ui->label_Icon->hide();
}

void QToolBarWidgetTop::ChangeViewType(int type) { emit SigChangeViewType(type); }

QLabel* QToolBarWidgetTop::PathLabel() const { return ui->label; }
QViewChangeLabel* QToolBarWidgetTop::RowsSwitch() const { return ui->label_List; }
QViewChangeLabel* QToolBarWidgetTop::IconsSwitch() const { return ui->label_Icon; }

void QToolBarWidgetTop::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    ui->widget->resize(size);
    ui->label->resize(size);
    // Both switches keep their distance from the right edge: at width 600 the icons switch sits at
    // x 570 and the rows switch at 547, to its left. Both take the bar's own y as their y.
    ui->label_Icon->move(size.width() - kIconsRightOffset, y());
    ui->label_List->move(size.width() - kRowsRightOffset, y());
    QWidget::resizeEvent(event);
}
