// Maximising the frameless main window on a real X server, first without a window manager, then
// under openbox: it fills the screen's free area (no band below it) and comes back to its size.
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZMyMainWindow.h"
#include "XDesktop.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Handed to RZ_SKIP_UNLESS_XVFB in initTestCase and used nowhere else in this file.
XvfbServer* xserver = nullptr;
// One timeout, in milliseconds, used by every wait and QTRY_ comparison below, so a slow window
// manager has time to map and resize the window.
const int kWaitMs = 20000;
// The restored size: each row resizes to it before maximising and expects exactly it back after
// the second toggle.
const QSize kNormalSize(1021, 630);
}  // namespace

class TestMaximise : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        // Set once here, before any row builds an RZMyMainWindow, so every row's window finds the
        // in-memory credential store already in place.
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    }

    void fillsTheFreeArea_data()
    {
        QTest::addColumn<bool>("windowManager");  // rows without one come first
        QTest::addColumn<QString>("how");         // "control" or "strip"
        QTest::newRow("no window manager, maximise control") << false << "control";
        QTest::newRow("no window manager, strip double click") << false << "strip";
        QTest::newRow("openbox, maximise control") << true << "control";
        QTest::newRow("openbox, strip double click") << true << "strip";
    }

    void fillsTheFreeArea()
    {
        QFETCH(bool, windowManager);
        QFETCH(QString, how);
        // The window manager is started once and never stopped, so the rows with no window manager
        // must run before any openbox row; the QCOMPARE below fails if that order breaks.
        if (windowManager && !wm.IsRunning())
            QVERIFY2(wm.StartWindowManager(), qPrintable(wm.Error()));
        QCOMPARE(XDesktop::WindowManagerRunning(), windowManager);

        RZMyMainWindow window;
        window.resize(kNormalSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
        // Waits until the reported size really is kNormalSize before toggling, so a late resize
        // cannot be mistaken for the restore.
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), kNormalSize, kWaitMs);
        auto* max = window.findChild<QLabel*>("label_Max");
        auto* main = window.findChild<QWidget*>("widget_Main");
        // Both ways of toggling: a left click on the maximise label, or a double click at (300,
        // 10) on the window itself, a point in the drag strip.
        auto toggle = [&] {
            if (how == "control")
                QTest::mouseClick(max, Qt::LeftButton);
            else
                QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(300, 10));
        };

        toggle();
        // Read after the first toggle from the screen the window is on; availableGeometry leaves
        // out what panels reserve.
        const QRect area = window.screen()->availableGeometry();
        QVERIFY(area.height() > RZMyMainWindow::kMaxHeight);  // else a band could not show
        // Whole geometry, not only size, must match, so both the position and the absence of a
        // band below are checked.
        QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), area, kWaitMs);
        QVERIFY(window.isMaximized());
        // The inner widget_Main must grow too; checking only the window would pass a layout that
        // kept its content at the old size.
        QTRY_COMPARE_WITH_TIMEOUT(main->size(), area.size(), kWaitMs);
        QCOMPARE(max->toolTip(), QString("还原"));

        toggle();
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), kNormalSize, kWaitMs);
        QVERIFY(!window.isMaximized());
        // After restoring, the limit compared against before maximising is back in force.
        QCOMPARE(window.maximumSize(), QSize(RZMyMainWindow::kMaxWidth, RZMyMainWindow::kMaxHeight));
        QTRY_COMPARE_WITH_TIMEOUT(main->size(), kNormalSize, kWaitMs);
        QCOMPARE(max->toolTip(), QString("最大化"));
    }

private:
    // Lives as long as the test object, so once started for the first openbox row it stays up for
    // the rest.
    XDesktopProgram wm;
};

RZ_XVFB_TEST_MAIN(TestMaximise)

#include "test_maximise.moc"
