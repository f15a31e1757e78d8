/*
 * Builds the strip's labels anew for each content mode and turns their clicks into signals. Each
 * Load…Tools call first goes through BeginMode, which calls labelModule's ClearALl and destroys
 * every label of the previous mode; the Creat… helpers then take a position from labelModule, show
 * the label and record it. Buttons are also kept by key in toolButtons, which is how the pane
 * switches them on and off with SetToolBtStatus. The second row of hot-file categories is kept
 * apart in secondCateLabels: a mode change only hides it, and LoadSecondHotFileCate replaces it.
 */
#include "QRZToolBarWidget.h"

#include "CDragWidgetModule.h"
#include "CRZDataMgr.h"
#include "DragLabel.h"
#include "RZBrowserKeys.h"
#include "RZBrowserPane.h"
#include "RZFileTexts.h"
#include "RZHotFileCateLabel.h"
#include "RZHotFileSecMenuWidget.h"
#include "RZLook.h"

#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// Fixed label sizes: back and forward 50 by 42, the wide action buttons 86 by 42, top-level
// categories 84 by 42 and second-row categories 78 by 42.
constexpr QSize kPreBackSize(50, 42);
constexpr QSize kAppButtonSize(86, 42);
constexpr QSize kCateLabelSize(84, 42);
constexpr QSize kSecondCateLabelSize(78, 42);
// Down to the bottom of the second row of categories.
constexpr int kTwoRowsHeight = 44 + 42;

const char* const kWorkingFolderImage = RZLook::ToolBar::WorkingFolderImage;

}  // namespace

// The bar is a child of the pane's widget and registers itself with the hot-file second menu
// before its first buttons exist; it opens in the own-files mode, and normalSize stays zero until
// SetNormalSize is called.
QRZToolBarWidget::QRZToolBarWidget(RZBrowserPane* view)
    : QFrame(view->PaneWidget()), labelModule(new CDragWidgetModule(QSize(0, 0))), fileView(view)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setObjectName("QRZToolBarWidget");
    // An image beside the working folder; the pane puts its own look on the bar right after.
    if (QFile::exists(kWorkingFolderImage))
        setStyleSheet(QString(RZLook::ToolBar::WorkingFolderBack).arg(kWorkingFolderImage));
    normalSize = QSize(0, 0);
    RZHotFileSecMenuWidget::InitInstance()->setToolBar(this);
    LoadFileSynTools();
}

// labelModule goes with its unique_ptr; the labels are Qt children of the bar and go with it.
QRZToolBarWidget::~QRZToolBarWidget() = default;

void QRZToolBarWidget::DestroyLabel(QLabel* label)
{
    // A button's own press may switch the mode: delete later, never under its own handler.
    label->close();
    label->deleteLater();
}

// showsHotFiles must be set before FitSecondRow reads it, and toolButtons is cleared together with
// the labels so that no key points at a destroyed button. Second-row labels are not in toolLabels,
// so they survive here and are only hidden.
void QRZToolBarWidget::BeginMode(bool hotFiles)
{
    showsHotFiles = hotFiles;
    FitSecondRow();
    labelModule->ClearALl();
    for (QLabel* label : toolLabels)
        DestroyLabel(label);
    toolLabels.clear();
    toolButtons.clear();
}

// A second button with the same key takes over its map entry; both labels stay in toolLabels until
// the next mode.
DragLabel* QRZToolBarWidget::AddButton(const QString& key, bool wide)
{
    const QPixmap image(DragLabel::ImagePath(key, DragLabel::Image_Normal));
    DragLabel* button = wide ? CreatAppLabel(key, image) : CreatPreBackLabel(key, image);
    toolButtons[key] = button;
    return button;
}

void QRZToolBarWidget::FitSecondRow()
{
    // In hot-file mode with three second-row labels the minimum height becomes 44 + 42 = 86; with
    // no labels, or in any other mode, it drops to 0.
    const bool shown = showsHotFiles && !secondCateLabels.empty();
    for (RZHotFileCateLabel* label : secondCateLabels)
        label->setVisible(showsHotFiles);
    setMinimumHeight(shown ? kTwoRowsHeight : 0);
}

void QRZToolBarWidget::LoadFileSynTools()
{
    BeginMode(false);
    using namespace RZKeys;
    AddButton(ToolBack, false);
    AddButton(ToolForward, false);
    for (const char* key : {ToolRefresh, ToolUpload, ToolDownload, ToolDelete, ToolMove, ToolShare})
        AddButton(QString::fromUtf8(key), true);
    // Refresh and Upload need no selection; the four that act on a selection start off until the
    // pane turns them on.
    for (const char* key : {ToolDownload, ToolDelete, ToolMove, ToolShare})
        SetToolBtStatus(QString::fromUtf8(key), false);
}

void QRZToolBarWidget::LoadRacyckeFileTools()
{
    BeginMode(false);
    // Restore waits for a selection, while emptying the bin is allowed from the start.
    AddButton(RZKeys::ToolRestore, true)->SetStatus(false);
    AddButton(RZKeys::ToolClearRecycle, true)->SetStatus(true);
}

void QRZToolBarWidget::LoadHotFileTools()
{
    BeginMode(true);
    // The first label carries the root category id; the labels after it are only the categories
    // whose parent is that root. All of them go into toolLabels, so the next mode change destroys
    // them.
    RZHotFileCateLabel* all = CreatHotFileCateLabel("全部", QPixmap());
    all->SetCateID(RZKeys::CategoryRootId);
    all->setAlignment(Qt::AlignCenter);
    all->setStyleSheet(RZLook::HotFiles::AllLabel);

    // The map is ordered by id as text, which is the order the labels take.
    const std::map<QString, HotFileCateInfo> categories = CRZDataMgr::InitInstance()->hotCategories;
    for (const auto& entry : categories) {
        const HotFileCateInfo& cate = entry.second;
        if (cate.pid != QLatin1String(RZKeys::CategoryRootId))
            continue;
        RZHotFileCateLabel* label = CreatHotFileCateLabel(RZFileTexts::DisplayName(cate.name), QPixmap());
        label->SetCateID(cate.id);
        label->setStyleSheet(RZLook::HotFiles::CategoryLabel);
    }
}

void QRZToolBarWidget::LoadSecondHotFileCate(QString cateId)
{
    labelModule->ClearALl();
    const std::map<QString, HotFileCateInfo> categories = CRZDataMgr::InitInstance()->hotCategories;
    auto found = categories.find(cateId);
    if (found == categories.end() || found->second.children.empty())
        return;  // the row of the category chosen before stays

    // Only a category with known children replaces the row: the old labels go first, then each
    // child id found in the map gets a label, and child ids missing from the map are skipped.
    for (RZHotFileCateLabel* label : secondCateLabels)
        DestroyLabel(label);
    secondCateLabels.clear();
    for (const QString& childId : found->second.children) {
        auto child = categories.find(childId);
        if (child == categories.end())
            continue;
        RZHotFileCateLabel* label = CreatHotFileSecCateLabel(RZFileTexts::DisplayName(child->second.name), QPixmap());
        label->SetCateID(childId);
    }
    // This shows the new row and raises the bar to two rows, but only while the bar is in hot-file
    // mode.
    FitSecondRow();
}

void QRZToolBarWidget::LoadHotCateFiles(QString cateId) { emit SignalLoadHotFileWithCate(cateId); }

void QRZToolBarWidget::SetToolBtStatus(const QString& key, bool enabled)
{
    // A key the current mode has no button for is ignored.
    if (DragLabel* button = Button(key))
        button->SetStatus(enabled);
}

DragLabel* QRZToolBarWidget::Button(const QString& key) const
{
    auto it = toolButtons.find(key);
    return it == toolButtons.end() ? nullptr : it->second;
}

DragLabel* QRZToolBarWidget::CreatPreBackLabel(const QString& key, const QPixmap& image)
{
    auto* label = new DragLabel(key, this);
    label->resize(kPreBackSize);
    label->move(labelModule->CreateAppInstallLabel().pos);
    label->setPixmap(image);
    label->show();
    toolLabels.push_back(label);
    return label;
}

DragLabel* QRZToolBarWidget::CreatAppLabel(const QString& key, const QPixmap& image)
{
    auto* label = new DragLabel(key, this);
    label->resize(kAppButtonSize);
    label->move(labelModule->CreateDragALabelModule().pos);
    label->setPixmap(image);
    label->show();
    toolLabels.push_back(label);
    return label;
}

RZHotFileCateLabel* QRZToolBarWidget::CreatHotFileCateLabel(const QString& text, const QPixmap&)
{
    auto* label = new RZHotFileCateLabel(text, this);
    label->setText(text);
    label->resize(kCateLabelSize);
    label->move(labelModule->CreateHotFileLabelModule().pos);
    label->show();
    toolLabels.push_back(label);
    return label;
}

// Unlike the other helpers, this records the label in secondCateLabels, so BeginMode leaves it
// alive.
RZHotFileCateLabel* QRZToolBarWidget::CreatHotFileSecCateLabel(const QString& text, const QPixmap&)
{
    auto* label = new RZHotFileCateLabel(text, this);
    label->setText(text);
    label->resize(kSecondCateLabelSize);
    label->move(labelModule->CreateSecondHotModule().pos);
    label->show();
    secondCateLabels.push_back(label);
    return label;
}

// Each button handler only re-emits its signal; nothing else happens here.
void QRZToolBarWidget::PreDir() { emit SignalPre(); }
void QRZToolBarWidget::BackDir() { emit SignalBack(); }
void QRZToolBarWidget::FreshAll() { emit SignalFreshAll(); }
void QRZToolBarWidget::UpLoadFiles() { emit SignalUpLoadFiles(); }
void QRZToolBarWidget::DownLoadCurFils() { emit SignalDownLoadSelFiles(); }
void QRZToolBarWidget::DeleteCurlFiles() { emit DeleteCurlSelFile(); }
void QRZToolBarWidget::MoveServerFiles() { emit SignalMoveFiles(); }
void QRZToolBarWidget::ShareFile() { emit SignalShare(); }
void QRZToolBarWidget::ReStoreRacycelFiles() { emit SignalReStoreRaclFiles(); }
void QRZToolBarWidget::ClearRacycleFiles() { emit SignalClearAllRacycleFiles(); }

void QRZToolBarWidget::resizeEvent(QResizeEvent* event)
{
    // The image is looked for again on every resize. When it is missing, the palette stays as it
    // was; otherwise the image is stretched to the new size without keeping its aspect ratio.
    const QPixmap background = QFile::exists(kWorkingFolderImage) ? QPixmap(kWorkingFolderImage) : QPixmap();
    if (!background.isNull()) {
        QPalette pal = palette();
        pal.setBrush(backgroundRole(), QBrush(background.scaled(event->size(), Qt::IgnoreAspectRatio)));
        setPalette(pal);
    }
    QFrame::resizeEvent(event);
}
