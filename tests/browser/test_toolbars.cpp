// The tool bar's buttons per mode (positions, images, presses, enabled state per selection) and
// the path bar with its view switches.
#include "DiskSeed.h"
#include "DragLabel.h"
#include "QRZToolBarWidget.h"
#include "QToolBarWidgetTop.h"
#include "QViewChangeLabel.h"
#include "RZFileView.h"
#include "RZHotFileCateLabel.h"
#include "RZListView.h"
#include "RZLocalPicker.h"
#include "RZTreeView.h"
#include "rztest.h"

#include <QEnterEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTextDocument>

using namespace rztest;

namespace {

// The label's current pixmap as an image, so that it can be compared pixel by pixel with the
// expected image file.
QImage Shown(const QLabel* label) { return label->pixmap().toImage(); }
// Loads the image DragLabel uses for this key and state, as the expected value for Shown.
QImage Image(const QString& key, DragLabel::ImageState state)
{
    return QPixmap(DragLabel::ImagePath(key, state)).toImage();
}

// Sends enter or leave straight to the widget instead of moving the cursor. The enter point (2,2)
// lies inside the widget, and its global position is mapped from it.
void Hover(QWidget* widget, bool enter)
{
    if (enter) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
}

// Selects the rows or icons with these names in the pane's active view.
void Select(RZFileView& pane, const QStringList& names)
{
    // Chooses the icon view in icon mode and the row view otherwise, so selection goes to
    // whichever view the pane shows.
    QAbstractItemView* view = pane.GetViewType() == ViewShow_Icons ? static_cast<QAbstractItemView*>(pane.GetIconView())
                                                                   : static_cast<QAbstractItemView*>(pane.GetRowView());
    view->clearSelection();
    for (const QString& name : names) {
        // A failed QVERIFY returns only from this helper; the failure is still recorded for the
        // test.
        const int row = RowOf(view->model(), name);
        QVERIFY(row >= 0);
        // Rows selects the whole row, not just the name cell.
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

}  // namespace

class ToolBarsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Before each case, seeds one folder and two files under the root "0". The categories on
        // the shared data manager are cleared, so one case's categories never reach the next.
        SeedDisk({Folder("7", "0", "Photos"), File("8", "0", "a.txt"), File("9", "0", "b.txt")});
        CRZDataMgr::InitInstance()->hotCategories.clear();
    }

    void ownFilesButtons()
    {
        RZFileView pane;
        QRZToolBarWidget* bar = pane.GetToolBar();
        // The expected layout, in which buttons overlap. Back and forward are 50 wide but 43
        // apart; the other buttons are 86 wide and 78 apart. With nothing selected in a new pane,
        // the four file actions start disabled.
        const struct {
            const char* key;
            int x;
            int width;
            bool enabled;
        } expected[] = {{"向前", 5, 50, true},   {"向后", 48, 50, true},   {"刷新", 91, 86, true},
                        {"上传", 169, 86, true}, {"下载", 247, 86, false}, {"删除", 325, 86, false},
                        {"移动", 403, 86, false}, {"分享", 481, 86, false}};
        QCOMPARE(bar->ToolLabels().size(), size_t(8));
        for (const auto& e : expected) {
            const QString key = QString::fromUtf8(e.key);
            DragLabel* button = bar->Button(key);
            QVERIFY2(button, e.key);
            QCOMPARE(button->geometry(), QRect(e.x, 0, e.width, 42));
            QCOMPARE(button->IsActionEnabled(), e.enabled);
            QCOMPARE(button->toolTip(), key);
            // The image follows the enabled state: normal when enabled, disabled otherwise.
            QCOMPARE(Shown(button), Image(key, e.enabled ? DragLabel::Image_Normal : DragLabel::Image_Disabled));
        }
        // Restore belongs only to the recycle-bin tools.
        QVERIFY(!bar->Button("还原"));
    }

    void pressesAndImages_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("button");
        // emitted is the number of signals across all six spies that one press should raise;
        // imageAfter is the image shown before release.
        QTest::addColumn<int>("emitted");
        QTest::addColumn<int>("imageAfter");
        QTest::newRow("back, left") << "向前" << true << int(Qt::LeftButton) << 1 << int(DragLabel::Image_Pressed);
        QTest::newRow("upload resets") << "上传" << true << int(Qt::LeftButton) << 1 << int(DragLabel::Image_Normal);
        QTest::newRow("delete stays pressed") << "删除" << true << int(Qt::LeftButton) << 1 << int(DragLabel::Image_Pressed);
        QTest::newRow("share resets") << "分享" << true << int(Qt::LeftButton) << 1 << int(DragLabel::Image_Normal);
        QTest::newRow("disabled ignores") << "下载" << false << int(Qt::LeftButton) << 0 << int(DragLabel::Image_Disabled);
        QTest::newRow("right press") << "刷新" << true << int(Qt::RightButton) << 0 << int(DragLabel::Image_Normal);
    }
    void pressesAndImages()
    {
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QFETCH(int, button);
        QFETCH(int, emitted);
        QFETCH(int, imageAfter);
        // The pane answers upload and download; their panels are cancelled here.
        RZLocalPicker::SetPickFiles([](QWidget*, const QString&, const QString&) { return QStringList(); });
        RZLocalPicker::SetPickFolder([](QWidget*, const QString&, const QString&) { return QString(); });
        RZFileView pane;
        QRZToolBarWidget* bar = pane.GetToolBar();
        QSignalSpy back(bar, &QRZToolBarWidget::SignalPre);
        QSignalSpy upload(bar, &QRZToolBarWidget::SignalUpLoadFiles);
        QSignalSpy del(bar, &QRZToolBarWidget::DeleteCurlSelFile);
        QSignalSpy share(bar, &QRZToolBarWidget::SignalShare);
        QSignalSpy download(bar, &QRZToolBarWidget::SignalDownLoadSelFiles);
        QSignalSpy fresh(bar, &QRZToolBarWidget::SignalFreshAll);
        DragLabel* label = bar->Button(key);
        // Sets the enabled state before the press, so the disabled row can test a press on a
        // disabled button.
        label->SetStatus(enabled);
        QTest::mousePress(label, Qt::MouseButton(button), {}, QPoint(5, 5));
        // Sums all six spies, so each row states how many signals a press raises without naming
        // which.
        const int total = back.count() + upload.count() + del.count() + share.count() + download.count() + fresh.count();
        QCOMPARE(total, emitted);
        // After the press, back and delete show the pressed image, upload and share reset to
        // normal, a disabled button stays disabled, and a right press leaves the normal image.
        QCOMPARE(Shown(label), Image(key, DragLabel::ImageState(imageAfter)));
        // Any release brings the normal image back on an enabled button.
        QTest::mouseRelease(label, Qt::MouseButton(button), {}, QPoint(5, 5));
        QCOMPARE(Shown(label), Image(key, enabled ? DragLabel::Image_Normal : DragLabel::Image_Disabled));
    }

    // Hovering a disabled button keeps its disabled image. Once enabled, enter shows the hover
    // image and leave brings normal back.
    void hoverOnlyWhileEnabled()
    {
        RZFileView pane;
        DragLabel* download = pane.GetToolBar()->Button("下载");
        Hover(download, true);
        QCOMPARE(Shown(download), Image("下载", DragLabel::Image_Disabled));
        download->SetStatus(true);
        QCOMPARE(Shown(download), Image("下载", DragLabel::Image_Normal));
        Hover(download, true);
        QCOMPARE(Shown(download), Image("下载", DragLabel::Image_Hover));
        Hover(download, false);
        QCOMPARE(Shown(download), Image("下载", DragLabel::Image_Normal));
    }

    void modesReplaceTheirButtons()
    {
        RZFileView pane;
        QRZToolBarWidget* bar = pane.GetToolBar();
        // Replaces the eight file buttons with exactly two: restore at x 5, which starts disabled,
        // and empty-bin at x 83, which starts enabled.
        bar->LoadRacyckeFileTools();
        QCOMPARE(bar->ToolLabels().size(), size_t(2));
        QCOMPARE(bar->Button("还原")->pos(), QPoint(5, 0));
        QCOMPARE(bar->Button("清空回收站")->pos(), QPoint(83, 0));
        QVERIFY(!bar->Button("还原")->IsActionEnabled());
        QVERIFY(bar->Button("清空回收站")->IsActionEnabled());
        QVERIFY(!bar->Button("下载"));

        // Going back to the file tools removes restore again.
        bar->LoadFileSynTools();
        QVERIFY(!bar->Button("还原"));
        bar->SetToolBtStatus("还原", true);  // not a button of this mode
        // Setting the status of a key the mode lacks adds no button; the count stays eight.
        QCOMPARE(bar->ToolLabels().size(), size_t(8));
    }

    void hotFileCategories()
    {
        auto& categories = CRZDataMgr::InitInstance()->hotCategories;
        // Each entry gives an id, a parent id, a name and child ids. Only the two entries with
        // parent "0" get top-level labels, after "全部".
        categories["3"] = {"3", "0", "音乐", {"31", "32"}};
        categories["12"] = {"12", "0", "<b>文档</b>", {}};
        categories["31"] = {"31", "3", "流行", {}};
        categories["32"] = {"32", "3", "古典", {}};
        RZFileView pane;
        QRZToolBarWidget* bar = pane.GetToolBar();
        bar->LoadHotFileTools();
        QCOMPARE(bar->ToolLabels().size(), size_t(3));
        QStringList texts;
        QList<int> xs;
        for (QLabel* label : bar->ToolLabels()) {
            texts << label->text();
            xs << label->x();
        }
        QCOMPARE(texts, QStringList({"全部", "<b>文档</b>", "音乐"}));  // ids as text: 12 before 3
        // Top-level labels sit 86 apart from x 5.
        QCOMPARE(xs, QList<int>({5, 91, 177}));
        // Plain text shows "<b>文档</b>" with its tags as typed instead of rendering it bold.
        QCOMPARE(bar->ToolLabels()[1]->textFormat(), Qt::PlainText);

        QSignalSpy load(bar, &QRZToolBarWidget::SignalLoadHotFileWithCate);
        // Pressing 音乐 emits its id "3" and builds a second row from its two children.
        QTest::mousePress(bar->ToolLabels()[2], Qt::LeftButton);
        QCOMPARE(load.count(), 1);
        QCOMPARE(load.at(0).at(0).toString(), QString("3"));
        QCOMPARE(bar->SecondCateLabels().size(), size_t(2));
        // The second row sits at y 44; its second label is at x 85.
        QCOMPARE(bar->SecondCateLabels()[1]->pos(), QPoint(85, 44));
        QVERIFY(!bar->SecondCateLabels()[0]->IsTopLevel());

        // A category without children keeps the second row of the one chosen before.
        QTest::mousePress(bar->ToolLabels()[1], Qt::LeftButton);
        // The press on 文档 still emits a load, yet the two labels from 音乐 remain.
        QCOMPARE(bar->SecondCateLabels().size(), size_t(2));
        QCOMPARE(load.count(), 2);
    }

    void enabledPerModeAndSelection_data()
    {
        // mode is 1 for rows, 2 for icons and 3 for the recycle bin, compared with the view types
        // at 535, 537 and 544.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        const QStringList four{"下载", "删除", "移动", "分享"};
        QTest::newRow("rows, none") << 1 << QStringList() << QStringList() << four;
        // Share is enabled only with exactly one file selected; a folder or two items disable it,
        // and so do mixed selections.
        QTest::newRow("rows, one file") << 1 << QStringList{"a.txt"} << four << QStringList();
        QTest::newRow("rows, one folder") << 1 << QStringList{"Photos"} << QStringList{"下载", "删除", "移动"}
                                          << QStringList{"分享"};
        QTest::newRow("rows, two files") << 1 << QStringList{"a.txt", "b.txt"} << QStringList{"下载", "删除", "移动"}
                                         << QStringList{"分享"};
        QTest::newRow("icons, one file") << 2 << QStringList{"b.txt"} << four << QStringList();
        QTest::newRow("icons, folder and file") << 2 << QStringList{"Photos", "a.txt"}
                                                << QStringList{"下载", "删除", "移动"} << QStringList{"分享"};
        QTest::newRow("recycle bin, one entry") << 3 << QStringList{"old.txt"} << QStringList{"还原", "清空回收站"}
                                                << QStringList();
        QTest::newRow("recycle bin, none") << 3 << QStringList() << QStringList{"清空回收站"}
                                           << QStringList{"还原"};
    }
    void enabledPerModeAndSelection()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        RZFileView pane;
        // Opening the root "0" lists the seeded entries, so the selections below can find them.
        pane.SlotFolderClick("0");
        if (mode == ViewShow_Icons)
            pane.ChangeShowType(ViewShow_Icons);
        if (mode == ViewShow_Recycle) {
            pane.SlotFolderClick("回收站");
            // The recycle row model is taken to be a QStandardItemModel. "old.txt" is appended
            // with id "r1" in the id role, so the bin has one entry.
            auto* rows = qobject_cast<QStandardItemModel*>(pane.GetRowView()->model());
            auto* entry = new QStandardItem("old.txt");
            entry->setData("r1", RZTreeView::kIdRole);
            rows->appendRow(entry);
        }
        QCOMPARE(int(pane.GetViewType()), mode);
        Select(pane, selected.isEmpty() ? QStringList{} : selected);
        if (selected.isEmpty()) {
            // Select something first, so that clearing it is a real change.
            Select(pane, {mode == ViewShow_Recycle ? "old.txt" : "a.txt"});
            Select(pane, {});
        }
        for (const QString& key : enabled)
            QVERIFY2(pane.GetToolBar()->Button(key)->IsActionEnabled(), qPrintable(key));
        for (const QString& key : disabled)
            QVERIFY2(!pane.GetToolBar()->Button(key)->IsActionEnabled(), qPrintable(key));
    }

    void pathTextAndToolTip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tip");
        const QString eighty(80, QChar('x'));
        // Up to 80 characters show unchanged; 81 are cut to the first 80 plus "...", and the tip
        // keeps the full path.
        QTest::newRow("80 stay") << eighty << eighty << eighty;
        QTest::newRow("81 cut") << eighty + "y" << eighty + "..." << eighty + "y";
        // The shown path keeps its leading spaces, while the expected tip drops them and the space
        // inside "My Photos".
        QTest::newRow("indented") << "    我的Rezmo\\My Photos" << "    我的Rezmo\\My Photos" << "我的Rezmo\\MyPhotos";
    }
    void pathTextAndToolTip()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QFETCH(QString, tip);
        QToolBarWidgetTop bar;
        bar.SetDirPath(path);
        QCOMPARE(bar.PathLabel()->text(), shown);
        QTextDocument doc;
        // The tip is parsed as HTML, so only its plain characters are compared.
        doc.setHtml(bar.PathLabel()->toolTip());
        // Long tips are broken into lines; the characters stay.
        QCOMPARE(doc.toPlainText().remove('\n'), tip);
    }

    void viewSwitches()
    {
        QToolBarWidgetTop bar;
        bar.resize(600, 57);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // At width 600, the icons switch sits 30 px from the right edge and the rows switch 53 px
        // from it.
        QCOMPARE(bar.IconsSwitch()->x(), 570);
        QCOMPARE(bar.RowsSwitch()->x(), 547);

        QSignalSpy change(&bar, &QToolBarWidgetTop::SigChangeViewType);
        // Both left presses on the rows switch emit, even the second one while rows are already
        // chosen; the right press on icons emits nothing. That is why there are two signals and
        // the second carries 1.
        QTest::mousePress(bar.RowsSwitch(), Qt::LeftButton);
        QCOMPARE(Shown(bar.RowsSwitch()), QPixmap(":/RezmoDesk/image/mainWindow/ListBtPress.png").toImage());
        QTest::mouseRelease(bar.RowsSwitch(), Qt::LeftButton);
        QTest::mousePress(bar.RowsSwitch(), Qt::LeftButton);
        QTest::mousePress(bar.IconsSwitch(), Qt::RightButton);
        QTest::mouseRelease(bar.IconsSwitch(), Qt::RightButton);
        QCOMPARE(change.count(), 2);
        QCOMPARE(change.at(1).at(0).toInt(), 1);
        // After the right press and release, the icons switch keeps its normal image.
        QCOMPARE(Shown(bar.IconsSwitch()), QPixmap(":/RezmoDesk/image/mainWindow/IconBt.png").toImage());
        QTest::mousePress(bar.IconsSwitch(), Qt::LeftButton);
        QCOMPARE(change.last().at(0).toInt(), 2);

        // HideIcons and ShowIcons only toggle the icons switch's visibility.
        bar.HideIcons();
        QVERIFY(!bar.IconsSwitch()->isVisible());
        bar.ShowIcons();
        QVERIFY(bar.IconsSwitch()->isVisible());
    }
};

RZ_TEST_MAIN(ToolBarsTest)
#include "test_toolbars.moc"
