/*
 * Builds and drives the pager strip: a back arrow, a box of numbered page labels and a front
 * arrow. createScene stores the category, total and page size, then fills the box with the numbers
 * of the current group of kGroupSize pages. BackPage and FrontPage move to another group and
 * rebuild it, and LoadCatePage hands a chosen page to the browser pane. Calling ClearPages before
 * createScene makes a new category's numbering start at page 1.
 */
#include "RZHotFilePageWidget.h"

#include "RZBrowserPane.h"
#include "RZHotFilePageLabel.h"
#include "RZLook.h"
#include "ui_RZHotFilePageWidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QSize kLabelSize(20, 20);
constexpr int kBackStretch = 2;
constexpr int kPageStretch = 8;
constexpr int kFrontStretch = 2;

const char* const kPagerStyle = RZLook::HotFiles::Pager;

}  // namespace

RZHotFilePageWidget* RZHotFilePageWidget::InitInstance()
{
    // The pointer is guarded: if the widget was deleted along with a parent window, the next call
    // builds a new one.
    static QPointer<RZHotFilePageWidget> instance;
    if (!instance)
        instance = new RZHotFilePageWidget;
    return instance;
}

RZHotFilePageWidget::RZHotFilePageWidget() : ui(std::make_unique<Ui_RZHotFilePageWidget>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setObjectName("RZHotFilePageWidget");
    setStyleSheet(kPagerStyle);

    auto* column = new QVBoxLayout(ui->centralwidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    arrowBox = new QHBoxLayout;
    arrowBox->setContentsMargins(0, 0, 0, 0);
    column->addLayout(arrowBox);

    backLabel = new RZHotFilePageLabel(this, RZHotFilePageLabel::PageLabel_Back);
    frontLabel = new RZHotFilePageLabel(this, RZHotFilePageLabel::PageLabel_Front);
    for (RZHotFilePageLabel* arrow : {backLabel, frontLabel}) {
        arrow->setFixedSize(kLabelSize);
        arrow->SetHotFilePageWidget(this);
    }
    backLabel->setPixmap(QPixmap(RZLook::HotFiles::PageBack));
    backLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frontLabel->setPixmap(QPixmap(RZLook::HotFiles::PageFront));
    frontLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    pageBox = new QWidget(this);
    pageBox->setStyleSheet(RZLook::HotFiles::PageBox);
    pageBox->setAttribute(Qt::WA_TranslucentBackground);
    pageRow = new QHBoxLayout(pageBox);
    pageRow->setContentsMargins(0, 0, 0, 0);

    // The 2:8:2 stretch gives the page box most of the width until ResizeWidget replaces these
    // factors.
    arrowBox->addWidget(backLabel, kBackStretch, Qt::AlignRight);
    arrowBox->addWidget(pageBox, kPageStretch);
    arrowBox->addWidget(frontLabel, kFrontStretch, Qt::AlignLeft);
    resize(100, 100);
}

RZHotFilePageWidget::~RZHotFilePageWidget() = default;

QFont RZHotFilePageWidget::PageFont(PageFontKind kind)
{
    QFont font("宋体", kind == Font_Current ? 10 : 13);
    font.setBold(kind == Font_Current);
    return font;
}

void RZHotFilePageWidget::SetFileViewPtr(RZBrowserPane* view)
{
    fileView = view;
    // The pane's widget is held through a guarded pointer, so LoadCatePage can tell whether
    // fileView may still be used.
    paneWidget = view ? view->PaneWidget() : nullptr;
}

void RZHotFilePageWidget::ShowWidget() { show(); }

void RZHotFilePageWidget::ShowMessage(const QString&)
{
    // New window flags hide a widget; one that was shown stays shown.
    const bool shown = isVisible();
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    if (shown)
        show();
}

int RZHotFilePageWidget::PageCount() const
{
    if (pageSize <= 0 || totalCount <= 0)
        return 0;
    // Rounds up: 123 files at 50 a page give 2 full pages plus 1, so 3 pages.
    return totalCount / pageSize + (totalCount % pageSize ? 1 : 0);
}

void RZHotFilePageWidget::RemovePageLabels()
{
    // A page label's own press can lead here: it goes once that press has returned.
    for (RZHotFilePageLabel* label : pageLabels) {
        pageRow->removeWidget(label);
        label->hide();
        label->deleteLater();
    }
    pageLabels.clear();
}

void RZHotFilePageWidget::ClearPages()
{
    // Resetting the group first makes the next createScene start at page 1.
    groupIndex = 0;
    RemovePageLabels();
}

void RZHotFilePageWidget::createScene(QString cate, int total, int size)
{
    totalCount = total;
    cateId = cate;
    pageSize = size;
    // With 1050 files at 50 a page there are 21 pages. Group 2 starts after page 20 and holds
    // min(21 - 20, 10) = 1 label, "21". A count of zero or below adds no labels.
    const int first = kGroupSize * groupIndex;
    const int count = std::min(PageCount() - first, kGroupSize);
    for (int i = 1; i <= count; ++i) {
        auto* label = new RZHotFilePageLabel(this, RZHotFilePageLabel::PageLabel_Number);
        // Only the group's first number starts in the current-page font.
        if (i == 1)
            label->setFont(PageFont(Font_Current));
        label->setFixedSize(kLabelSize);
        label->setText(QString::number(first + i));
        label->SetPageInfo(first + i, cateId);
        label->SetHotFilePageWidget(this);
        label->setAlignment(Qt::AlignCenter);
        label->setWindowFlags(label->windowFlags() | Qt::FramelessWindowHint);
        pageRow->addWidget(label);
        pageLabels.push_back(label);
    }
    setUpdatesEnabled(false);
    setUpdatesEnabled(true);
    repaint();
}

void RZHotFilePageWidget::BackPage()
{
    RemovePageLabels();
    // Clamped at 0, so a back press on the first group rebuilds the same group.
    groupIndex = std::max(groupIndex - 1, 0);
    createScene(cateId, totalCount, pageSize);
}

void RZHotFilePageWidget::FrontPage()
{
    RemovePageLabels();
    // Moves on only if pages lie beyond this group. With 21 pages, group 1 (pages 11 to 20) moves
    // to group 2, and group 2 stays where it is.
    if (PageCount() > kGroupSize * (groupIndex + 1))
        ++groupIndex;
    createScene(cateId, totalCount, pageSize);
}

void RZHotFilePageWidget::LoadCatePage(int page, QString cate)
{
    if (fileView && paneWidget)
        fileView->LoadHotFilesWithCateAndPageNum(cate, page);
    // Every number drops to the other-page font; the pressed label sets its own font back to the
    // current-page font once this returns.
    for (RZHotFilePageLabel* label : pageLabels)
        label->setFont(PageFont(Font_Other));
}

void RZHotFilePageWidget::ResizeWidget(QSize size)
{
    resize(size);
    // Each arrow gets half the width as its stretch and the page box gets none: at 300 px the
    // factors are 150, 0 and 150.
    const int half = size.width() / 2;
    arrowBox->setStretch(0, half);
    arrowBox->setStretch(1, 0);
    arrowBox->setStretch(2, half);
}
