/*
 * Builds the task panel from its designer form and lays it out by hand: the tab widget and the
 * bottom strip are moved onto the panel above the framed background, and the tab widget's own tab
 * bar is hidden. Two label buttons switch the pages instead. Presses on them reach eventFilter,
 * which calls ShowTabs to pick the page and set both pressed states. resizeEvent places the
 * background, the lists and the strip on every size change, and the status setters replace the
 * button texts with the counts the lists report.
 */
#include "RZTaskViewWidget.h"

#include "QRZTaskTabWidget.h"
#include "RZLook.h"
#include "RZTaskCtrlLabel.h"
#include "ui_RZTaskViewWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTabBar>

RZTaskViewWidget::RZTaskViewWidget(QWidget* parent) : QWidget(parent), ui(new Ui::RZTaskViewWidget)
{
    ui->setupUi(this);
    QRZTaskTabWidget* tabs = ui->tableWidget_TaskVeiw;
    tabs->setStyleSheet(RZLook::TaskPanel::Tabs);
    tabs->setWindowFlags(tabs->windowFlags() | Qt::FramelessWindowHint);
    ui->widget_backGround->setStyleSheet(RZLook::TaskPanel::Frame);

    // The lists and the strip sit on the panel itself, above the framed background.
    tabs->setParent(this);
    ui->widget_CotrlBar->setParent(this);
    // The tab bar sits on the left, so resizeEvent can push its width off the panel's left edge.
    tabs->setTabPosition(QTabWidget::West);
    tabs->GetTabBar()->hide();

    ui->widget_CotrlBar->setWindowFlags(ui->widget_CotrlBar->windowFlags() | Qt::FramelessWindowHint);
    ui->widget_CotrlBar->setAttribute(Qt::WA_TranslucentBackground);

    struct Button {
        RZTaskCtrlLabel* label;
        const char* key;
    };
    // These keys are the same two texts that ShowTabs accepts.
    for (const Button& button : {Button{ui->label_UpLoadCtrl, "上传"}, Button{ui->label_DownLoadCtrl, "下载"}}) {
        button.label->setStyleSheet(RZLook::TaskPanel::TabButton);
        button.label->setAlignment(Qt::AlignCenter);
        button.label->SetCtrlTxt(QString::fromUtf8(button.key));
        // Presses on the labels go through eventFilter.
        button.label->installEventFilter(this);
    }
    ui->label_DownLoadCtrl->setMinimumHeight(kStripHeight);
    tabs->SetTaskTabView(this);
}

RZTaskViewWidget::~RZTaskViewWidget() = default;

QRZTaskTabWidget* RZTaskViewWidget::TabWidget() const { return ui->tableWidget_TaskVeiw; }
RZTaskCtrlLabel* RZTaskViewWidget::UpLoadButton() const { return ui->label_UpLoadCtrl; }
RZTaskCtrlLabel* RZTaskViewWidget::DownLoadButton() const { return ui->label_DownLoadCtrl; }

void RZTaskViewWidget::ShowTabs(QString text)
{
    const bool upload = text == QStringLiteral("上传");
    // Any text other than the two keys leaves the page and the buttons unchanged.
    if (!upload && text != QStringLiteral("下载"))
        return;
    // Page 0 holds the uploads and page 1 the downloads.
    ui->tableWidget_TaskVeiw->SetCurrentIndexTab(upload ? 0 : 1);
    ui->label_UpLoadCtrl->SetPressStatus(upload);
    ui->label_DownLoadCtrl->SetPressStatus(!upload);
}

void RZTaskViewWidget::SetUploadStatus(QString text) { ui->label_UpLoadCtrl->setText(text); }

void RZTaskViewWidget::SetDownloadStatus(QString text) { ui->label_DownLoadCtrl->setText(text); }

bool RZTaskViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->label_DownLoadCtrl) {
            ui->label_DownLoadCtrl->SetPressStatus(true);
            ShowTabs("下载");
        } else if (watched == ui->label_UpLoadCtrl) {
            ui->label_UpLoadCtrl->SetPressStatus(true);
            ShowTabs("上传");
        }
    }
    // Returning false lets the labels still receive the press.
    return false;
}

void RZTaskViewWidget::resizeEvent(QResizeEvent* event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    QRZTaskTabWidget* tabs = ui->tableWidget_TaskVeiw;
    ui->widget_backGround->setGeometry(0, 0, w, h);
    // With a 400×300 panel and a 30-pixel tab bar, the tab widget sits at (-30, 0), sized 400×271,
    // and the strip is moved to y 271.
    tabs->setGeometry(-tabs->GetTabBar()->width(), 0, w, h - kStripHeight);
    ui->widget_CotrlBar->move(0, tabs->height());
    // Both are shown on every resize because they were reparented after setup.
    tabs->show();
    ui->widget_CotrlBar->show();
    QWidget::resizeEvent(event);
}
