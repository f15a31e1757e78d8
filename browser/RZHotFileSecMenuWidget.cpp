/*
 * A single borderless pop-up that lists one category's sub-categories as RZHotFileCateLabel
 * widgets in a grid, five rows to a column. LoadHotSecLabels rebuilds the labels from the shared
 * category map whenever a different category is asked for, and gives them the tool bar so their
 * presses reach it. The pop-up hides itself when the pointer leaves it, while HidWidget only
 * resets its labels' fonts.
 */
#include "RZHotFileSecMenuWidget.h"

#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZFileTexts.h"
#include "RZHotFileCateLabel.h"
#include "RZLook.h"
#include "ui_RZHotFileSecMenuWidget.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace {
const char* const kSecLabelStyle = RZLook::HotFiles::SubLabel;
constexpr QSize kSecLabelSize(15, 10);
}  // namespace

RZHotFileSecMenuWidget* RZHotFileSecMenuWidget::InitInstance()
{
    // Built again on the next call if the previous instance was deleted.
    static QPointer<RZHotFileSecMenuWidget> instance;
    if (!instance)
        instance = new RZHotFileSecMenuWidget;
    return instance;
}

RZHotFileSecMenuWidget::RZHotFileSecMenuWidget() : ui(std::make_unique<Ui_RZHotFileSecMenuWidget>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // The styled background is a plain child widget kept below the grid's labels and resized to
    // the pop-up's size in resizeEvent.
    background = new QWidget(this);
    background->setObjectName("HotSecMenuBack");
    background->setStyleSheet(RZLook::HotFiles::SubMenu);
    background->lower();
    grid = new QGridLayout(this);
    resize(100, 200);
    setObjectName("RZHotFileSecMenuWidget");
    // Not a grabbing pop-up: on X a click outside one only closes it, so the first click on
    // another category did nothing. It closes itself instead: on a choice and when the pointer
    // leaves it.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // When shown, it leaves focus with the window that already had it.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

RZHotFileSecMenuWidget::~RZHotFileSecMenuWidget() = default;

void RZHotFileSecMenuWidget::setToolBar(QRZToolBarWidget* bar) { toolBar = bar; }

QRZToolBarWidget* RZHotFileSecMenuWidget::ToolBar() const { return toolBar; }

void RZHotFileSecMenuWidget::LoadHotSecLabels(const QString& cateId)
{
    // shownCateId is set before the lookup, so asking again for the same id returns here, even
    // when that id was missing or had no sub-categories.
    if (cateId == shownCateId)
        return;
    shownCateId = cateId;
    const std::map<QString, HotFileCateInfo> categories = CRZDataMgr::InitInstance()->hotCategories;
    const auto found = categories.find(cateId);
    if (found == categories.end() || found->second.children.empty())
        return;  // the labels of the category shown before stay

    // A label of this pop-up may be the one whose press led here: it goes once that returns.
    for (RZHotFileCateLabel* label : secLabels) {
        grid->removeWidget(label);
        label->hide();
        label->deleteLater();
    }
    secLabels.clear();

    const std::vector<QString>& children = found->second.children;
    for (int k = 0; k < int(children.size()); ++k) {
        const auto child = categories.find(children[k]);
        if (child == categories.end())
            continue;
        // The constructor parents the label to the tool bar; adding it to the grid moves it into
        // this pop-up, and the bar pointer is kept for its presses.
        auto* label = new RZHotFileCateLabel(child->second.name, toolBar);
        label->setStyleSheet(kSecLabelStyle);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setText(RZFileTexts::DisplayName(child->second.name));
        secLabels.push_back(label);
        label->SetCateID(child->first);
        label->resize(kSecLabelSize);
        // k also counts skipped ids, so positions follow the children list: k = 7 lands in row 2
        // of column 1.
        grid->addWidget(label, k % kLabelsPerColumn, k / kLabelsPerColumn);
    }
}

void RZHotFileSecMenuWidget::HidWidget()
{
    // Fonts are reset only while the pointer is inside the pop-up, where a hovered sub-label may
    // have made itself bold.
    if (!pointerInside)
        return;
    QFont font("宋体", 13);
    font.setWeight(QFont::Normal);
    for (RZHotFileCateLabel* label : secLabels)
        label->setFont(font);
}

void RZHotFileSecMenuWidget::resizeEvent(QResizeEvent* event)
{
    background->resize(event->size());
    QWidget::resizeEvent(event);
}

void RZHotFileSecMenuWidget::enterEvent(QEnterEvent* event)
{
    pointerInside = true;
    QWidget::enterEvent(event);
}

void RZHotFileSecMenuWidget::leaveEvent(QEvent* event)
{
    pointerInside = false;
    hide();
    QWidget::leaveEvent(event);
}
