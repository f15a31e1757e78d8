// The hot-file category pop-up on a real X server (no window manager), where a click outside a
// grabbing pop-up only closes it: every click on a category acts at once, and a choice closes
// the pop-up.
#include "QRZToolBarWidget.h"
#include "RZHotFileCateLabel.h"
#include "RZHotFileSecMenuWidget.h"
#include "SignedInWindow.h"
#include "XvfbServer.h"

#include <QEnterEvent>

using namespace rztest;

namespace {
XvfbServer* xserver = nullptr;
}  // namespace

class HotPopupTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    std::string owner, coding, sub, music;

    RZHotFileCateLabel* Label(const std::string& id) const
    {
        for (QLabel* label : f.pane()->GetToolBar()->ToolLabels())
            if (auto* cate = dynamic_cast<RZHotFileCateLabel*>(label); cate && cate->GetCateID() == QString::fromStdString(id))
                return cate;
        return nullptr;
    }

    // The pointer comes over a category: the pop-up opens as the label's hover says.
    void Hover(QWidget* label)
    {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(label, &enter);
    }

    QString LastCategoryListed()
    {
        const auto sent = f.server().requests("file/hot");
        return sent.empty() ? QString("<none>") : Part(sent.back(), "cid");
    }

private slots:
    void initTestCase()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        f.Start();
        owner = f.server().addAccount("hotowner@rezmo.test", "Owner-Pass-1");
        coding = f.server().addHotCategory("0", "编程");
        sub = f.server().addHotCategory(coding, "C++");
        music = f.server().addHotCategory("0", "音乐");
        f.server().addHotCategory(music, "古典");
        f.server().addHotFile(sub, owner, "sub.txt", "sub");
        f.server().addHotFile(coding, owner, "coding.txt", "coding");
    }
    void init()
    {
        f.NewCase();
        f.pane()->SlotFolderClick("热门文件");
        f.server().clearLog();
    }
    void cleanup()
    {
        RZHotFileSecMenuWidget::InitInstance()->hide();
        f.EndCase();
    }

    // With the pop-up open (a hover over a category), a click on a category acts at once.
    void clickWhileThePopupIsOpen_data()
    {
        QTest::addColumn<QString>("hovered");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("the hovered category") << "coding" << "coding";
        QTest::newRow("all after another's pop-up") << "music" << "all";
        QTest::newRow("another category") << "music" << "coding";
    }
    void clickWhileThePopupIsOpen()
    {
        QFETCH(QString, hovered);
        QFETCH(QString, clicked);
        const std::map<QString, std::string> ids{{"coding", coding}, {"music", music}, {"all", "0"}};
        RZHotFileCateLabel* over = Label(ids.at(hovered));
        RZHotFileCateLabel* target = Label(ids.at(clicked));
        QVERIFY(over && target);
        Hover(over);
        RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QTest::mouseClick(target, Qt::LeftButton);
        QTRY_COMPARE(LastCategoryListed(), QString::fromStdString(ids.at(clicked)));
        QVERIFY(!popup->isVisible());
    }

    // A choice in the pop-up lists its files and closes the pop-up.
    void aChoiceClosesThePopup()
    {
        Hover(Label(coding));
        RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY(!popup->SecLabels().empty());
        RZHotFileCateLabel* choice = popup->SecLabels().front();
        QCOMPARE(choice->GetCateID(), QString::fromStdString(sub));
        QTest::mouseClick(choice, Qt::LeftButton);
        QTRY_COMPARE(LastCategoryListed(), QString::fromStdString(sub));
        QCOMPARE(Names(f.rowModel()), QStringList{"sub.txt"});
        QTRY_VERIFY(!popup->isVisible());
    }
};

RZ_XVFB_TEST_MAIN(HotPopupTest)

#include "test_hotpopup.moc"
