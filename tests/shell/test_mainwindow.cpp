// The main window: layout and splitter rules, dragging, the title-bar controls, the user box.
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZFileTexts.h"
#include "RZFileView.h"
#include "RZFloatWidget.h"
#include "RZFolderTree.h"
#include "RZHelpers.h"
#include "RZHttpMgr.h"
#include "RZMyMainWindow.h"
#include "RZProcessBar.h"
#include "RZResizeGrips.h"
#include "RZSpaceText.h"

#include <limits>
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QBuffer>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextDocument>
#include <QTimer>

namespace {

// Names like "label" recur in the file pane's own forms: look inside the window's bands.
QLabel* part(RZMyMainWindow& w, const char* name)
{
    // Bands are searched in this order and findChild looks at all descendants, so a name found in
    // two bands resolves to the earlier band.
    for (const char* band : {"widget_Top", "widget_UserInfo", "widget_Mid_Left", "widget_Bottom"})
        if (QLabel* label = w.findChild<QWidget*>(band)->findChild<QLabel*>(name))
            return label;
    // nullptr when none of the four bands holds a label of that name.
    return nullptr;
}

// Red, with the bottom-right quarter blue: a picture shown uncut has blue at that corner.
QByteArray jpegBytes(const QColor& colour, QSize size = QSize(40, 30))
{
    // Format_RGB32 has no alpha, so the JPEG encoder gets a fully opaque image.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The rectangle starts at the centre and is as large as the whole image, so painting clips it
    // to the bottom-right quarter; for 40 x 30 it covers (20, 15) to (39, 29).
    QPainter(&image).fillRect(QRect(QPoint(size.width() / 2, size.height() / 2), size), Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so checks on the decoded picture use colour thresholds, never exact pixel
    // values.
    image.save(&buffer, "JPEG");
    return bytes;
}

// Counts the times a window changed itself from normal to maximised or back.
class MaximiseFlips : public QObject {
public:
    // The starting state is taken at construction, so only changes away from it, and back, are
    // counted.
    explicit MaximiseFlips(QWidget* window)
        : window(window), maximised(window->isMaximized())
    {
        window->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returning false lets every event go on to the window, so the filter only watches.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the window's own changes: the platform echoes them later, spontaneously.
        if (watched == window && event->type() == QEvent::WindowStateChange && !event->spontaneous() &&
            window->isMaximized() != maximised) {
            // Moving the baseline makes a second event reporting the same state count nothing.
            maximised = window->isMaximized();
            ++count;
        }
        return false;
    }

private:
    QWidget* window;
    bool maximised;
};

} // namespace

// One TestService serves the whole run; init clears its faults and request log before each test so
// request counts start at zero.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layoutFollowsResize_data();
    void layoutFollowsResize();
    void splitterReturnsTo235();
    void layoutHoldsAtMinimumSize();
    void resizeGrips_data();
    void resizeGrips();
    void dragByTopStrip();
    void titleBarControls_data();
    void titleBarControls();
    void maximiseControlToolTip();
    void maximiseControlDoubleClick_data();
    void maximiseControlDoubleClick();
    void settingsControlOpensMenu();
    void selectionTextIsShortened_data();
    void selectionTextIsShortened();
    void spaceTexts_data();
    void spaceTexts();
    void spaceFromService();
    void widestSpaceTextFits();
    void avatarFallbacks_data();
    void avatarFallbacks();
    void failedAvatarDoesNotKeepOldOne();
    void profileNameShown_data();
    void profileNameShown();

private:
    // Puts the account and its type into the settings, then fetches a token directly, with no
    // window involved; the comparison fails the calling test unless GetToken returns 0.
    void signIn(EnumAccountType type);

    // Created once in initTestCase and shared by every test; accounts added to it stay for the
    // rest of the run.
    std::unique_ptr<TestService> service;
};

// A memory credential store is installed once, before any test builds a window.
void TestMainWindow::initTestCase()
{
    service = std::make_unique<TestService>();
    QVERIFY2(service->isValid(), qPrintable(service->error()));
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
}

// The float pane is switched back on here because titleBarControls may leave it off.
void TestMainWindow::init()
{
    (*service)->clearFaults();
    (*service)->clearLog();
    RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(true);
}

void TestMainWindow::signIn(EnumAccountType type)
{
    // Both type and user info are set before GetToken, so the token request is made for this
    // account type.
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QString name = service->account(), pass = service->password();
    settings->SetAccountType(type);
    settings->SetUserInfo(name, pass);
    // The rztest::OwnRequests object lives until the end of this function, so it spans the
    // GetToken call.
    rztest::OwnRequests own;
    QCOMPARE(RZHttpMgr::InitInstance()->GetToken(name.toStdString(), pass.toStdString()), 0);
}

void TestMainWindow::layoutFollowsResize_data()
{
    // The last row is the smallest size layoutHoldsAtMinimumSize expects the window to clamp to.
    QTest::addColumn<QSize>("size");
    QTest::newRow("form size") << QSize(1021, 630);
    QTest::newRow("wide") << QSize(1400, 700);
    QTest::newRow("narrow: the minimum") << QSize(900, 500);
}

void TestMainWindow::layoutFollowsResize()
{
    QFETCH(QSize, size);
    RZMyMainWindow window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The wide row's height of 700 reaches this maximum exactly.
    QCOMPARE(window.maximumSize(), QSize(1500, 700));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QWidget* top = window.findChild<QWidget*>("widget_Top");
    QCOMPARE(window.findChild<QWidget*>("widget_Main")->size(), size);
    const int t = top->width();
    QCOMPARE(t, size.width());
    // The four title-bar controls are placed from the right edge: at the form width 1021, close
    // sits at x 980, maximise at 947, minimise at 915 and the settings gear at 879.
    QCOMPARE(part(window, "label_Close")->pos(), QPoint(t - 40 - 1, 0));
    QCOMPARE(part(window, "label_Max")->pos(), QPoint(t - 40 - 34, 0));
    QCOMPARE(part(window, "label_Mix")->pos(), QPoint(t - 40 - 66, 0));
    QCOMPARE(part(window, "label_Set")->pos(), QPoint(t - 40 - 37 - 65, 0));
    // The left pane of the splitter is 235 wide at every size in the table.
    QCOMPARE(window.Splitter()->sizes().value(0), 235);
    QCOMPARE(window.Splitter()->orientation(), Qt::Horizontal);
    QCOMPARE(window.Splitter()->handleWidth(), 1);
    // With collapsing off, neither pane can be dragged down to zero width.
    QVERIFY(!window.Splitter()->childrenCollapsible());
}

void TestMainWindow::layoutHoldsAtMinimumSize()
{
    RZMyMainWindow window;
    // 300 x 200 is below the minimum, so the shown window must come out at 900 x 500.
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(900, 500));
    QWidget* userBox = window.findChild<QWidget*>("widget_UserInfo");
    // The user box keeps at least 65 pixels of height and the folder tree starts below it even at
    // the minimum size.
    QVERIFY(userBox->height() >= 65);
    QVERIFY(window.FolderTree()->geometry().top() >= userBox->geometry().bottom());
    // The space bar lives beside the box, not in it: compare in window coordinates.
    auto placed = [&window](const char* name) {
        // An empty QRect comes back when the name is not found; QRect::contains is false for an
        // empty rect, so a missing part fails the check below.
        QWidget* w = window.findChild<QWidget*>("widget_Mid_Left")->findChild<QWidget*>(name);
        return w ? QRect(w->mapTo(&window, QPoint(0, 0)), w->size()) : QRect();
    };
    const QRect box = placed("widget_UserInfo");
    for (const char* name : {"label_2", "progressBar", "label_TotalSize"})
        QVERIFY2(box.contains(placed(name)), name);
    // The space text starts after its bar ends.
    QVERIFY(placed("label_TotalSize").left() > placed("progressBar").right());
    // Every tool-bar button lies inside the file pane.
    const QRect pane(window.FileView()->mapTo(&window, QPoint(0, 0)), window.FileView()->size());
    // Only visible labels carrying a tool tip are taken as tool-bar buttons; the tool tip also
    // names the failing button.
    for (QWidget* button : window.FileView()->findChildren<QLabel*>())
        if (button->isVisible() && !button->toolTip().isEmpty())
            QVERIFY2(pane.contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())),
                     qPrintable(button->toolTip()));
}

void TestMainWindow::resizeGrips_data()
{
    QTest::addColumn<int>("edges");
    QTest::addColumn<QPoint>("drag");
    // Worked rows: dragging the left edge by -40 moves x from 100 to 60 and widens to 1040; the
    // top-right drag would make the window 100 x -300, so both sides clamp to the minimum and the
    // top moves down to keep the bottom at 700, giving y 200 and height 500.
    QTest::addColumn<QRect>("expect");  // from a window at (100, 100) sized 1000 x 600
    QTest::newRow("right") << int(Qt::RightEdge) << QPoint(50, 30) << QRect(100, 100, 1050, 600);
    QTest::newRow("bottom") << int(Qt::BottomEdge) << QPoint(50, 30) << QRect(100, 100, 1000, 630);
    QTest::newRow("left") << int(Qt::LeftEdge) << QPoint(-40, 0) << QRect(60, 100, 1040, 600);
    QTest::newRow("top left") << int(Qt::TopEdge | Qt::LeftEdge) << QPoint(20, 20) << QRect(120, 120, 980, 580);
    QTest::newRow("bottom right, past the maximum") << int(Qt::BottomEdge | Qt::RightEdge) << QPoint(900, 900)
                                                    << QRect(100, 100, 1500, 700);
    QTest::newRow("top right, below the minimum") << int(Qt::TopEdge | Qt::RightEdge) << QPoint(-900, 900)
                                                  << QRect(100, 200, 900, 500);
}

void TestMainWindow::resizeGrips()
{
    QFETCH(int, edges);
    QFETCH(QPoint, drag);
    QFETCH(QRect, expect);
    RZMyMainWindow window;
    window.setGeometry(100, 100, 1000, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RZResizeGrip* grip = nullptr;
    // The grip is chosen by its exact edge set, so the corner grips are told apart from the
    // single-edge ones; if several matched, the last wins.
    for (RZResizeGrip* g : window.findChildren<RZResizeGrip*>())
        if (int(g->Edges()) == edges)
            grip = g;
    QVERIFY(grip);
    QVERIFY(grip->isVisible());
    // The grip sits on its edge, above the window's own parts.
    const QPoint middle = grip->geometry().center();
    // childAt at the grip's centre returning the grip shows no other child lies over it there.
    QCOMPARE(window.childAt(middle), grip);
    if (edges & Qt::RightEdge)
        QCOMPARE(grip->geometry().right(), window.width() - 1);
    if (edges & Qt::BottomEdge)
        QCOMPARE(grip->geometry().bottom(), window.height() - 1);
    const QPoint at = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, at);
    // The move is built by hand so it carries the held left button and a global position, and is
    // sent straight to the grip.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + drag), QPointF(grip->mapToGlobal(at + drag)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, at + drag);
    QCOMPARE(window.geometry(), expect);
}

void TestMainWindow::splitterReturnsTo235()
{
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The user widens the left pane to 400; the following resize must put it back to 235.
    window.Splitter()->setSizes({400, 620});
    QCOMPARE(window.Splitter()->sizes().value(0), 400);
    window.resize(1100, 640);
    QCOMPARE(window.Splitter()->sizes().value(0), 235);
}

void TestMainWindow::dragByTopStrip()
{
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.move(50, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    // y 10 lies inside the top strip; moving by (40, 20) must move the window by the same amount.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(300, 10));
    QTest::mouseMove(&window, QPoint(340, 30));
    // QTRY_COMPARE allows for the platform applying the move after the event returns.
    QTRY_COMPARE(window.pos(), start + QPoint(40, 20));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(340, 30));

    // Below the strip nothing drags.
    const QPoint here = window.pos();
    // y 200 lies below the strip, so the same kind of drag leaves the position unchanged.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(&window, QPoint(360, 260));
    QCOMPARE(window.pos(), here);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(360, 260));

    // Double click in the strip maximises; a press there then starts no drag; again restores.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(300, 10));
    QTRY_VERIFY(window.isMaximized());
    QCOMPARE(part(window, "label_Max")->toolTip(), QString("还原"));
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(300, 10));
    QTRY_VERIFY(!window.isMaximized());
    QCOMPARE(part(window, "label_Max")->toolTip(), QString("最大化"));
}

void TestMainWindow::titleBarControls_data()
{
    // badgeShown says whether the floating badge appears after the press and release.
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("badgeEnabled");
    QTest::addColumn<bool>("badgeShown");
    QTest::newRow("close, left") << "label_Close" << Qt::LeftButton << true << true;
    QTest::newRow("minimise, left") << "label_Mix" << Qt::LeftButton << true << true;
    // With the right button the window still leaves the screen, but no badge appears, as also when
    // the badge is switched off in the settings.
    QTest::newRow("close, right: only the release acts") << "label_Close" << Qt::RightButton << true << false;
    QTest::newRow("minimise, right") << "label_Mix" << Qt::RightButton << true << false;
    QTest::newRow("close, badge off") << "label_Close" << Qt::LeftButton << false << false;
}

void TestMainWindow::titleBarControls()
{
    QFETCH(QString, control);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, badgeEnabled);
    QFETCH(bool, badgeShown);
    // The badge setting is changed before the window is built, so this row's window starts with
    // it.
    RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(badgeEnabled);
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* label = part(window, qPrintable(control));
    QTest::mousePress(label, button);
    QTest::mouseRelease(label, button);
    // Off the screen: hidden where the badge or the tray brings it back, else on the task bar.
    if (badgeShown || window.CanHideToTray())
        QTRY_VERIFY(!window.isVisible());
    else
        QTRY_VERIFY(window.isVisible() && window.isMinimized());
    // The badge shows exactly when float mode is on; when shown it is a top-level window placed at
    // (1000, 50).
    QCOMPARE(window.FloatWidget()->isVisible(), badgeShown);
    QCOMPARE(window.IsFloatMode(), badgeShown);
    if (badgeShown) {
        QVERIFY(window.FloatWidget()->isWindow());
        QCOMPARE(window.FloatWidget()->pos(), QPoint(1000, 50));
    }
    // After a left click on close, the label is left showing its mouse-over image.
    if (button == Qt::LeftButton && control == "label_Close")
        QCOMPARE(label->pixmap().toImage(),
                 QPixmap(":/RezmoDesk/image/mainWindow/CloseMouseOver.png").toImage());
}

void TestMainWindow::maximiseControlToolTip()
{
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* max = part(window, "label_Max");
    QCOMPARE(max->toolTip(), QString("最大化"));
    QCOMPARE(part(window, "label_Mix")->toolTip(), QString("最小化"));
    // A right press on maximise changes nothing; only left clicks toggle.
    QTest::mousePress(max, Qt::RightButton);
    QVERIFY(!window.isMaximized());
    QTest::mouseClick(max, Qt::LeftButton);
    QTRY_VERIFY(window.isMaximized());
    QCOMPARE(max->toolTip(), QString("还原"));
    QTest::mouseClick(max, Qt::LeftButton);
    QTRY_VERIFY(!window.isMaximized());
    QCOMPARE(max->toolTip(), QString("最大化"));
}

void TestMainWindow::maximiseControlDoubleClick_data()
{
    QTest::addColumn<bool>("startMaximised");
    QTest::newRow("from normal") << false;
    QTest::newRow("from maximised") << true;
}

// A double click is two presses: the window toggles twice, once per press, and the double
// click goes no further than the control.
void TestMainWindow::maximiseControlDoubleClick()
{
    QFETCH(bool, startMaximised);
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* max = part(window, "label_Max");
    // Starting maximised takes one left click first, and QTRY waits until the state has settled.
    if (startMaximised)
        QTest::mouseClick(max, Qt::LeftButton);
    QTRY_COMPARE(window.isMaximized(), startMaximised);
    // Built only after the starting state has settled, so that first maximise is not counted.
    MaximiseFlips flips(&window);
    // What a widget receives of a double click: press, release, press, double click, release.
    const QPoint at = max->rect().center();
    QTest::mousePress(max, Qt::LeftButton, {}, at);
    QTest::mouseRelease(max, Qt::LeftButton, {}, at);
    QTest::mousePress(max, Qt::LeftButton, {}, at);
    // The double-click event is sent by hand between the second press and its release, in the
    // order a widget receives them.
    QMouseEvent dblClick(QEvent::MouseButtonDblClick, at, max->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(max, &dblClick);
    QTest::mouseRelease(max, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    // Two flips that end in the starting state: each press toggles once and the double click adds
    // none.
    QCOMPARE(flips.count, 2);
    QCOMPARE(window.isMaximized(), startMaximised);
    QCOMPARE(max->toolTip(), QString(startMaximised ? "还原" : "最大化"));
}

void TestMainWindow::settingsControlOpensMenu()
{
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList texts;
    bool downloadDirEnabled = true;
    // The driver's callback receives the menu once it is open, and records each non-separator text
    // and one action's enabled state.
    rztest::PopupDriver driver([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        // Index 1 counts in the full action list, separators included.
        downloadDirEnabled = menu->actions().value(1)->isEnabled();
    });
    // With this default path the download-folder entry is expected to be disabled.
    RZAppStausInfoMgr::InitInstance()->SetDefaultPath("0");
    QTest::mousePress(part(window, "label_Set"), Qt::LeftButton);
    QTRY_COMPARE(texts, QStringList({"   我的Rezmo   ", "   打开默认下载目录   ", "   设置   ", "   关于   ",
                                 "   切换帐户   ", "   退出   "}));
    QVERIFY(!downloadDirEnabled);
    // The menu took the release: once it is gone the gear no longer shows pressed.
    const QPixmap rest(":/RezmoDesk/image/mainWindow/SetBt.png");
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(part(window, "label_Set")->pixmap().toImage(), rest.toImage());
}

void TestMainWindow::selectionTextIsShortened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    // The 85-letter row still fits the line and must come back unchanged.
    QTest::newRow("several") << "您共选择了12个文件" << true;
    QTest::newRow("a name of 85 narrow letters") << "文件名:" + QString(85, QChar('x')) + " 文件大小:1.00M " << true;
    // For this row the kept start is "文件名:" plus four 名 characters, and the kept end is
    // "件大小:400.00M ".
    QTest::newRow("a long name") << "文件名:" + QString(120, QChar(0x540D)) + ".txt 文件大小:400.00M " << false;
    QTest::newRow("a long folder name") << "文件夹名:" + QString(200, QChar('W')) + " " << false;
}

// A long name is cut in its middle to the line's width: the start of the name and the size at
// the end of the line stay in sight.
void TestMainWindow::selectionTextIsShortened()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    RZMyMainWindow window;
    window.SetSelFileInfo(text);
    auto* line = part(window, "label_FileSelInfo");
    const QString shown = line->text();
    // The width bound holds for every row, shortened or not.
    QVERIFY2(line->fontMetrics().horizontalAdvance(shown) <= line->width(), qPrintable(shown));
    if (whole) {
        QCOMPARE(shown, text);
        return;
    }
    // A shortened text holds a single-character ellipsis, U+2026, at the cut.
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.startsWith(text.left(8)));
    QVERIFY(shown.endsWith(text.right(12)));
}

void TestMainWindow::spaceTexts_data()
{
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bar");
    const qint64 gib = 1ll << 30;
    // 1536 bytes is 1.5 KiB, so "1.50K"; exactly 1 MiB stays in the lower unit as "1024.00K", and
    // only a larger value moves up to M.
    QTest::newRow("1536 bytes") << qint64(1536) << 2 * gib << "1.50K/2.00G" << 0;
    QTest::newRow("exactly 1 MiB") << qint64(1048576) << 2 * gib << "1024.00K/2.00G" << 0;
    QTest::newRow("1.5 MiB") << qint64(1572864) << 2 * gib << "1.50M/2.00G" << 0;
    QTest::newRow("exactly 1 GiB") << gib << 2 * gib << "1024.00M/2.00G" << 50;
    // Zero is written without decimals, "0M" for used and "0G" for a total.
    QTest::newRow("nothing used") << qint64(0) << 5 * gib << "0M/5.00G" << 0;
    QTest::newRow("no total") << qint64(0) << qint64(0) << "0M/0G" << 0;
    // 999 bytes is 0.9756 KiB, printed as "0.98K"; 999/1000 is 99.9 percent and the bar truncates
    // it to 99.
    QTest::newRow("99.9 percent truncates") << qint64(999) << qint64(1000) << "0.98K/0.98K" << 99;
    QTest::newRow("small bytes") << qint64(10) << qint64(1024) << "0.01K/1.00K" << 0;
    // Values a service may send: the bar stays within 0..100 instead of overflowing.
    const qint64 most = std::numeric_limits<qint64>::max();
    // 2^63 - 1 bytes is just under 2^33 GiB, printed as 8589934592.00G; a total of one byte shows
    // "0.00K", and the bar stops at 100.
    QTest::newRow("used far beyond total") << most << qint64(1) << "8589934592.00G/0.00K" << 100;
    QTest::newRow("used beyond total") << 3 * gib << 2 * gib << "3.00G/2.00G" << 100;
    // A negative amount stays in K, as -1048576.00K, and the bar stays at 0.
    QTest::newRow("negative used") << -gib << 2 * gib << "-1048576.00K/2.00G" << 0;
}

void TestMainWindow::spaceTexts()
{
    QFETCH(qint64, used);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QFETCH(int, bar);
    // The second argument is true for the total and false for the amount used.
    QCOMPARE(SpaceText(used, false) + "/" + SpaceText(total, true), text);
    QCOMPARE(SpaceBarValue(used, total), bar);
}

void TestMainWindow::spaceFromService()
{
    signIn(AccountType_Rezmo);
    const std::string uid = service->uid().toStdString();
    (*service)->setQuota(uid, 5ll << 30);
    RZMyMainWindow window;
    window.SetUseSpaceInfo();
    const QString before = part(window, "label_TotalSize")->text();
    QVERIFY2(before.endsWith("/5.00G"), qPrintable(before));
    qint64 used = -1, total = -1;
    // The window's request also stores the quota in the settings manager, where GetUserSpaceInfo
    // reads it back.
    RZAppStausInfoMgr::InitInstance()->GetUserSpaceInfo(used, total);
    QCOMPARE(total, 5ll << 30);

    // A failed request shows and stores 0 and 0.
    (*service)->setFault("file/get_quota", rzdev::Fault::of(rzdev::Fault::EmptyBody));
    window.SetUseSpaceInfo();
    RZAppStausInfoMgr::InitInstance()->GetUserSpaceInfo(used, total);
    QCOMPARE(used, 0);
    QCOMPARE(total, 0);
    QCOMPARE(part(window, "label_TotalSize")->text(), QString("0M/0G"));
    // With a zero total the bar reads 0 too.
    QCOMPARE(window.findChild<RZProcessBar*>("progressBar")->value(), 0);
}

void TestMainWindow::widestSpaceTextFits()
{
    // The widest text the rule can give, measured with the font the label really draws with.
    const QString widest = SpaceText((1ll << 40) - (1ll << 40) / 100000, false) + "/" +
                           SpaceText((1ll << 40) - (1ll << 40) / 100000, true);
    QCOMPARE(widest, QString("1023.99G/1023.99G"));
    RZMyMainWindow window;
    window.resize(1021, 630);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* label = part(window, "label_TotalSize");
    label->setText(widest);
    // Polishing first applies the style sheet's font, so the measurement uses the font the label
    // draws with.
    label->ensurePolished();
    const int needed = label->fontMetrics().horizontalAdvance(widest);
    QVERIFY2(needed <= label->contentsRect().width(),
             qPrintable(QString("%1 px for %2 px").arg(needed).arg(label->contentsRect().width())));
    // Not cut by the box that holds it either.
    QWidget* box = label->parentWidget();
    // The label's geometry lies in the parent's coordinates, so it is compared with the box's own
    // rect.
    QVERIFY2(box->rect().contains(label->geometry()),
             qPrintable(QString("label right %1, box width %2").arg(label->geometry().right()).arg(box->width())));
}

void TestMainWindow::avatarFallbacks_data()
{
    QTest::addColumn<int>("accountType");
    QTest::addColumn<QByteArray>("avatar");  // empty: the stand-in's own answer
    QTest::addColumn<QString>("expect");     // "jpeg", "empty", "default"
    QTest::addColumn<QSize>("shown");        // the avatar fitted into its 51 x 51 box
    // The picture is scaled to fit 51 x 51 keeping its shape: 40 x 30 gives 51 x 38 (38.25 falls
    // to 38) and 200 x 100 gives 51 x 25.
    QTest::newRow("microblog, JPEG 100x100") << int(AccountType_Brixo) << jpegBytes(Qt::red, QSize(100, 100))
                                             << "jpeg" << QSize(51, 51);
    QTest::newRow("microblog, JPEG 40x30") << int(AccountType_Brixo) << jpegBytes(Qt::red) << "jpeg"
                                           << QSize(51, 38);
    QTest::newRow("microblog, JPEG 200x100") << int(AccountType_Brixo) << jpegBytes(Qt::red, QSize(200, 100))
                                             << "jpeg" << QSize(51, 25);
    QTest::newRow("microblog, not an image") << int(AccountType_Brixo) << QByteArray("hello") << "empty" << QSize();
    QTest::newRow("disk account: none") << int(AccountType_Rezmo) << QByteArray() << "default" << QSize();
}

void TestMainWindow::avatarFallbacks()
{
    QFETCH(int, accountType);
    QFETCH(QByteArray, avatar);
    QFETCH(QString, expect);
    QFETCH(QSize, shown);
    signIn(EnumAccountType(accountType));
    // A raw fault replaces the avatar reply body with the given bytes; with no bytes the service
    // answers as it normally would.
    if (!avatar.isEmpty())
        (*service)->setFault(rzdev::endpoint::Avatar, rzdev::Fault::raw(avatar.toStdString()));
    RZMyMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* photo = part(window, "label_2");
    // Hiding it first makes the final isVisible check prove that DispUserInfo shows it again.
    photo->hide();  // the user box shows it again
    window.DispUserInfo();
    const QString folder = GetAppStorePath() + "/image/";
    if (expect == "jpeg") {
        const QImage image = photo->pixmap().toImage();
        QCOMPARE(image.size(), shown);
        // The whole picture is there, not its top-left corner.
        const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
        QVERIFY2(corner.blue() > 200 && corner.red() < 60, qPrintable(corner.name()));
        QVERIFY(QFile::exists(folder + "photo.JPEG"));
    } else if (expect == "empty") {
        // Bytes that do not decode leave no pixmap and no photo.JPEG, while photo.bmp is still
        // written in the image folder.
        QVERIFY(photo->pixmap().isNull());
        QVERIFY(!QFile::exists(folder + "photo.JPEG"));
        QVERIFY(QFile::exists(folder + "photo.bmp"));
    } else {
        QCOMPARE(photo->pixmap().toImage(), QPixmap(":/RezmoDesk/image/DefaultUserPhoto.png").toImage());
        // A disk account gets the default picture and name, with no profile or avatar request at
        // all.
        QCOMPARE(part(window, "label")->text(), QString("Tazro用户"));
        // The disk password never goes to the microblog proxy for a disk account.
        QCOMPARE((*service)->requestCount(rzdev::endpoint::BrixoProfile), 0);
        QCOMPARE((*service)->requestCount(rzdev::endpoint::Avatar), 0);
    }
    QVERIFY(photo->isVisible());
    QCOMPARE(photo->styleSheet(), QString("border:2px groove gray;border-radius:10px;"));
}

void TestMainWindow::failedAvatarDoesNotKeepOldOne()
{
    signIn(AccountType_Brixo);
    (*service)->setFault(rzdev::endpoint::Avatar, rzdev::Fault::raw(jpegBytes(Qt::blue).toStdString()));
    RZMyMainWindow window;
    window.DispUserInfo();
    // The first answer is a 40 x 30 JPEG, shown at 51 x 38.
    QCOMPARE(part(window, "label_2")->pixmap().size(), QSize(51, 38));
    (*service)->setFault(rzdev::endpoint::Avatar, rzdev::Fault::of(rzdev::Fault::Drop));
    window.DispUserInfo();
    // After the failed fetch the default picture is shown, not the blue one from before.
    QCOMPARE(part(window, "label_2")->pixmap().toImage(),
             QPixmap(":/RezmoDesk/image/DefaultUserPhoto.png").toImage());
}

void TestMainWindow::profileNameShown_data()
{
    QTest::addColumn<QString>("name");   // the microblog's screen name
    QTest::addColumn<QString>("label");  // what the name label shows
    // An empty tip means a name too long to show whole: the tip is checked for its bound instead.
    QTest::addColumn<QString>("tip");    // its tool tip as read; "" for a long name: bounded
    QTest::newRow("short") << "微博用户" << "微博用户" << "微博用户";
    // Eight characters are kept before the "..." in the label.
    QTest::newRow("long: shortened, whole in the tip")
        << "一二三四五六七八九十" << "一二三四五六七八..." << "一二三四五六七八九十";
    QTest::newRow("markup stays text") << "<b>x</b>&amp;" << "<b>x</b>..." << "<b>x</b>&amp;";
    QTest::newRow("override and controls shown, not obeyed")
        << QString::fromUtf8("a\u202Eb\x01\x7F") << "a\\u202Eb..." << "a\\u202Eb\\u0001\\u007F";
    QTest::newRow("100,000 characters with an override")
        << QString(100'000, 'n') + QString::fromUtf8("\u202Etxt") << "nnnnnnnn..." << "";
}

void TestMainWindow::profileNameShown()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, tip);
    // The counter gives each row a fresh account, because the shared service keeps the accounts of
    // earlier rows.
    static int accounts = 0;
    QString account = QString("named%1@rezmo.test").arg(++accounts), password = "Named-Pass-1";
    (*service)->addAccount(account.toStdString(), password.toStdString(), "",
                           {rzdev::MicroblogAccount, rzdev::RezmoAccount}, name.toStdString());
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetAccountType(AccountType_Brixo);
    settings->SetUserInfo(account, password);
    {
        // Scoped to the GetToken call alone; the window's own requests come after it.
        rztest::OwnRequests own;
        QCOMPARE(RZHttpMgr::InitInstance()->GetToken(account.toStdString(), password.toStdString()), 0);
    }
    RZMyMainWindow window;
    window.DispUserInfo();
    QLabel* shown = part(window, "label");
    // Plain text makes markup in the name show as its literal characters.
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    QCOMPARE(shown->text(), label);
    // A tool tip that looks like markup is shown as markup: read it as the user sees it.
    QTextDocument tipShown;
    // Read through a QTextDocument, so entities in the tip are decoded as the user would see them.
    tipShown.setHtml(shown->toolTip());
    const QString read = tipShown.toPlainText();
    if (!tip.isEmpty()) {
        QCOMPARE(read, tip);
    } else {
        // A very long name is cut to at most kMaxShownNameLength characters, with an ellipsis, and
        // its escaped end is kept.
        QVERIFY2(read.size() <= RZFileTexts::kMaxShownNameLength, qPrintable(QString::number(read.size())));
        QVERIFY(read.contains(QChar(0x2026)));
        QVERIFY2(read.endsWith("\\u202Etxt"), qPrintable(read.right(20)));  // the end kept, escaped
    }
}

RZ_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
