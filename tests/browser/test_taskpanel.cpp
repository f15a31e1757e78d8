// The task panel below the file views keeps its height and its two tabs whatever happens to the
// window: a focus or activation change after the icon view was shown, and the dialogs that the
// window opens while no window manager looks after the screen (a private X server).
#include "QMoveFileDlg.h"
#include "RZListView.h"
#include "RZLocalPicker.h"
#include "RZShareFileDlg.h"
#include "RZTaskCtrlLabel.h"
#include "RZTaskViewWidget.h"
#include "RZUserSetDlg.h"
#include "SignedInWindow.h"
#include "UiDrivers.h"
#include "XvfbServer.h"

#include <QSplitter>
#include <QTemporaryDir>

using namespace rztest;

namespace {

XvfbServer* xserver = nullptr;

// What the user sees of the panel: its height, and whether both tabs lie inside it, shown.
struct PanelSight {
    int height = -1;
    bool tabsShown = false;
};

PanelSight Look(RZTaskViewWidget* panel)
{
    PanelSight sight;
    sight.height = panel->isVisible() ? panel->height() : 0;
    sight.tabsShown = true;
    for (QWidget* tab : {static_cast<QWidget*>(panel->UpLoadButton()), static_cast<QWidget*>(panel->DownLoadButton())}) {
        const QRect inPanel(tab->mapTo(panel, QPoint(0, 0)), tab->size());
        sight.tabsShown = sight.tabsShown && tab->isVisible() && !tab->size().isEmpty() && panel->rect().contains(inPanel);
    }
    return sight;
}

QString Describe(const PanelSight& sight)
{
    return QString("height %1, tabs %2").arg(sight.height).arg(sight.tabsShown ? "shown" : "missing");
}

}  // namespace

class TaskPanelTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    QTemporaryDir local;

    RZTaskViewWidget* Panel() const { return f.pane()->GetTaskPanel(); }

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        f.Start();
        QVERIFY(local.isValid());
    }
    void init()
    {
        f.NewCase();
        f.server().addFile(f.uid, f.caseFolder.toStdString(), "a.txt", "abc");
        f.server().addFolder(f.uid, f.caseFolder.toStdString(), "F");
        f.Reload();
        QTRY_VERIFY(Look(Panel()).height > 0);
    }
    void cleanup() { f.EndCase(); }

    void focusChangesKeepThePanel_data()
    {
        QTest::addColumn<bool>("iconsShownBefore");
        QTest::addColumn<bool>("iconsNow");
        QTest::newRow("rows only") << false << false;
        QTest::newRow("rows after the icons") << true << false;
        QTest::newRow("icons") << true << true;
    }
    void focusChangesKeepThePanel()
    {
        QFETCH(bool, iconsShownBefore);
        QFETCH(bool, iconsNow);
        if (iconsShownBefore) {
            f.pane()->ChangeShowType(2);
            if (!iconsNow)
                f.pane()->ChangeShowType(1);
        }
        const PanelSight before = Look(Panel());
        QVERIFY2(before.height > 0 && before.tabsShown, qPrintable(Describe(before)));

        // Another window takes the focus and gives it back: each turn is a change event.
        QWidget other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        for (QWidget* active : {static_cast<QWidget*>(&other), static_cast<QWidget*>(f.window.get())}) {
            active->activateWindow();
            QEvent change(QEvent::ActivationChange);  // also where the desktop sends none
            QApplication::sendEvent(f.window.get(), &change);
            QApplication::processEvents();
            const PanelSight now = Look(Panel());
            QVERIFY2(now.height == before.height && now.tabsShown, qPrintable(Describe(now)));
        }
    }

    // While a dialog is up, and after it, the panel keeps its size and its tabs.
    void dialogsKeepThePanel_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("upload picker") << "upload";
        QTest::newRow("move") << "move";
        QTest::newRow("share") << "share";
        QTest::newRow("settings") << "settings";
    }
    void dialogsKeepThePanel()
    {
        QFETCH(QString, dialog);
        // The icon view was shown once, as a user may have done.
        f.pane()->ChangeShowType(2);
        f.pane()->ChangeShowType(1);
        f.Select({"a.txt"});
        const PanelSight before = Look(Panel());
        QVERIFY2(before.height > 0 && before.tabsShown, qPrintable(Describe(before)));

        QString picked = local.filePath("picked.txt");
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();

        PanelSight during;
        bool shown = false;
        rztest::ModalDriver<QDialog> driver([&](QDialog* open) {
            (void)QTest::qWaitForWindowExposed(open);  // the look below tells a dialog not shown
            QApplication::processEvents();
            during = Look(Panel());
            shown = true;
            open->reject();
        });
        // The picker: a modal window over the pane, as the panel is, that picks one file.
        RZLocalPicker::SetPickFiles([&](QWidget* parent, const QString&, const QString&) {
            QDialog panel(parent);
            panel.resize(400, 300);
            panel.exec();
            return QStringList{picked};
        });
        if (dialog == "upload")
            f.pane()->UpLoadFiles();
        else if (dialog == "move")
            f.pane()->MoveServerFiles();
        else if (dialog == "share")
            f.pane()->ShareFile();
        else
            f.window->SetUserConfig();
        RZLocalPicker::SetPickFiles({});
        QVERIFY(shown);
        QVERIFY2(during.height == before.height && during.tabsShown, qPrintable("while open: " + Describe(during)));
        QApplication::processEvents();
        const PanelSight after = Look(Panel());
        QVERIFY2(after.height == before.height && after.tabsShown, qPrintable("after: " + Describe(after)));
    }
};

RZ_XVFB_TEST_MAIN(TaskPanelTest)

#include "test_taskpanel.moc"
