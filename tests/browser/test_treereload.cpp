// The folder tree's own reload (after a restore) tells the user when it did not bring the disk.
#include "RZResultCodes.h"
#include "RZTrayNoticeBox.h"
#include "SignedInWindow.h"

#include <QApplication>
#include <QLabel>

using namespace rztest;

namespace {
// The failure text looked for in both the status line and the tray notice.
const QString kFailed = QStringLiteral("文件列表加载失败");

// Returns the text of the first visible tray notice among the top-level widgets, or an empty
// string when none is shown, so contains() is then false.
QString NoticeShown()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<RZTrayNoticeBox*>(top); box && box->isVisible())
            return box->Text();
    return QString();
}
}  // namespace

class TreeReloadTest : public QObject {
    Q_OBJECT

    SignedInWindow f;

private slots:
    void initTestCase() { f.Start(); }
    void init() { f.NewCase(); }
    void cleanup()
    {
        // Removes the injected fault and closes every notice, so the next case starts with no
        // fault and NoticeShown finds no leftover box.
        f.server().clearFaults();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<RZTrayNoticeBox*>(top))
                top->close();
        f.EndCase();
    }

    void failedReloadIsReported_data()
    {
        QTest::addColumn<rzdev::Fault>("fault");
        QTest::addColumn<bool>("reported");
        rzdev::Fault none = rzdev::Fault::err(99);
        // The complete row expects no report; skip is set to 1 << 30, so the error-99 fault is
        // meant to stay out of this reload.
        none.skip = 1 << 30;
        QTest::newRow("complete") << none << false;
        QTest::newRow("root listing unreadable") << rzdev::Fault::of(rzdev::Fault::NotJson) << true;
        // afterRequests(1) lets the first listing pass, so the fault hits a later listing, the one
        // for "inner".
        QTest::newRow("sub-folder listing unreadable") << rzdev::Fault::of(rzdev::Fault::NotJson).afterRequests(1) << true;
        QTest::newRow("token keeps expiring") << rzdev::Fault::err(rzresult::kTokenExpired) << true;
    }
    void failedReloadIsReported()
    {
        QFETCH(rzdev::Fault, fault);
        QFETCH(bool, reported);
        // The extra folder makes the reload ask for a second listing, which the sub-folder row's
        // fault targets.
        f.server().addFolder(f.uid, f.caseFolder.toStdString(), "inner");
        f.Reload();
        // Clears the status line, so any failure text found later comes from this reload.
        f.pane()->SetSelFileInfo(QString());
        f.server().setFault("dir/getlist", fault);

        emit f.pane()->SigFreshAllOnly();  // as after a restore

        // At least one listing request shows that the reload reached the server before the outcome
        // is checked.
        QVERIFY(f.server().requestCount("dir/getlist") >= 1);
        const QString line = f.window->findChild<QLabel*>("label_FileSelInfo")->text();
        QCOMPARE(line.contains(kFailed), reported);
        QCOMPARE(NoticeShown().contains(kFailed), reported);
        // The status line, the notice and the data manager's last outcome must all agree with the
        // reported column.
        QCOMPARE(CRZDataMgr::InitInstance()->LastLoadOutcome() == CRZDataMgr::LoadFailed, reported);
        // Whatever the outcome, the window stays visible and the tree stays usable.
        QVERIFY(f.window->isVisible() && f.tree()->isEnabled());
    }

    // A disk deeper than the walk goes lists without an error, yet the tree does not show all
    // of it. Last here: the chain stays on the stand-in's disk.
    void depthCutReloadIsReported()
    {
        std::string parent = f.caseFolder.toStdString();
        // Levels 0 through kMaxFolderDepth make kMaxFolderDepth + 1 nested folders, one more than
        // the walk lists; for example, a limit of 3 gives 4. Each addFolder returns the new id,
        // which becomes the next parent.
        for (int level = 0; level <= kMaxFolderDepth; ++level) {
            parent = f.server().addFolder(f.uid, parent, "L");
            QVERIFY(!parent.empty());
        }
        f.pane()->SetSelFileInfo(QString());

        emit f.pane()->SigFreshAllOnly();

        QCOMPARE(CRZDataMgr::InitInstance()->LastLoadOutcome(), CRZDataMgr::LoadDeeperNotListed);
        const QString cut = QStringLiteral("部分文件夹层级超过%1层").arg(kMaxFolderDepth);
        QVERIFY(f.window->findChild<QLabel*>("label_FileSelInfo")->text().contains(cut));
        QVERIFY(NoticeShown().contains(cut));
        // The tree still holds the case folder even though deeper levels were cut.
        QVERIFY(f.tree()->ItemOfFolder(f.caseFolder));
    }
};

QTEST_MAIN(TreeReloadTest)
#include "test_treereload.moc"
