// The hot-file category labels of the tool bar and the sub-category pop-up that a hover opens:
// looks at rest and under the pointer, the pop-up's labels and their grid, plain names.
#include "CRZDataMgr.h"
#include "QRZToolBarWidget.h"
#include "RZFileView.h"
#include "RZHotFileCateLabel.h"
#include "RZHotFileSecMenuWidget.h"
#include "rztest.h"

#include <QGridLayout>

namespace {

// Writes or overwrites the record with no children, and links it to its parent only if the parent
// is already there. So parents must be added before their children, and top-level entries (pid
// "0") link to nothing, because no "0" record is added here. Adding the same id twice resets its
// children and lists it under the parent a second time.
void AddCategory(const QString& id, const QString& pid, const QString& name)
{
    auto& categories = CRZDataMgr::InitInstance()->hotCategories;
    categories[id] = HotFileCateInfo{id, pid, name, {}};
    if (categories.count(pid))
        categories[pid].children.push_back(id);
}

void Enter(QWidget* label)
{
    // A synthetic enter event at local (1, 1), sent straight to the label, runs its hover handling
    // without a real pointer.
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(label, &event);
}

void Leave(QWidget* label)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(label, &event);
}

}  // namespace

class HotCategoriesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RZFileView> pane;
    // Taken once and kept across cases. Cleanup hides it, but the labels it built stay, so later
    // cases see what earlier ones left.
    RZHotFileSecMenuWidget* popup = RZHotFileSecMenuWidget::InitInstance();

    // Skips labels that are not category labels and returns nullptr when no label carries `id`,
    // which the callers check with QVERIFY.
    RZHotFileCateLabel* TopLabel(const QString& id) const
    {
        for (QLabel* label : pane->GetToolBar()->ToolLabels())
            if (auto* cate = dynamic_cast<RZHotFileCateLabel*>(label); cate && cate->GetCateID() == id)
                return cate;
        return nullptr;
    }

private slots:
    void init()
    {
        // Cleared so that each case starts from the same tree. The children follow their parents
        // because AddCategory links only to a parent that already exists.
        CRZDataMgr::InitInstance()->hotCategories.clear();
        AddCategory("10", "0", "<b>影视</b>");  // seven sub-categories
        for (int k = 1; k <= 7; ++k)
            AddCategory(QString::number(100 + k), "10", QString("子类%1").arg(k));
        AddCategory("20", "0", "音乐");  // three
        for (int k = 1; k <= 3; ++k)
            AddCategory(QString::number(200 + k), "20", QString("曲%1").arg(k));
        AddCategory("30", "0", "空");  // none
        // Built after the categories so that LoadHotFileTools finds them when it makes the bar's
        // labels.
        pane = std::make_unique<RZFileView>();
        pane->GetToolBar()->LoadHotFileTools();
    }
    void cleanup()
    {
        // Hidden before the pane goes, so a pop-up left open here does not count as visible in the
        // next case.
        popup->hide();
        pane.reset();
    }

    void theBarRegistersWithThePopup() { QCOMPARE(popup->ToolBar(), pane->GetToolBar()); }

    // The pop-up is one for the process: only the very first hover finds it empty.
    void aFirstHoverWithoutSubCategoriesShowsNone()
    {
        // Holds only while no earlier case has hovered a category that has subs, because the
        // shared pop-up keeps the labels it last built.
        Enter(TopLabel("30"));
        QVERIFY(popup->isVisible());
        QVERIFY(popup->SecLabels().empty());
    }

    void allShowsItsHoverAndNoPopup()
    {
        // The "all" label carries id "0", although no category with that id was added.
        RZHotFileCateLabel* all = TopLabel("0");
        QVERIFY(all);
        Enter(all);
        QCOMPARE(all->styleSheet(), RZHotFileCateLabel::AllHoverStyle());
        QVERIFY(!popup->isVisible());
        Leave(all);
        QCOMPARE(all->styleSheet(), RZHotFileCateLabel::AllRestStyle());
    }

    void hoverOpensThePopupWithTheSubCategories_data()
    {
        QTest::addColumn<QString>("cateId");
        QTest::addColumn<QList<int>>("perColumn");
        // Five rows to a column: seven labels fill rows 0–4 of column 0, then rows 0–1 of column
        // 1, giving {5, 2}.
        QTest::newRow("seven, five to a column") << "10" << QList<int>{5, 2};
        QTest::newRow("three") << "20" << QList<int>{3};
    }
    void hoverOpensThePopupWithTheSubCategories()
    {
        QFETCH(QString, cateId);
        QFETCH(QList<int>, perColumn);
        RZHotFileCateLabel* label = TopLabel(cateId);
        QVERIFY(label);
        Enter(label);
        QVERIFY(popup->isVisible());
        // Placed 3 px right of and 30 px below the label's top-left corner, in global coordinates.
        QCOMPARE(popup->pos(), label->mapToGlobal(QPoint(0, 0)) + QPoint(3, 30));
        QCOMPARE(label->styleSheet(), RZHotFileCateLabel::HoverStyle());

        QList<int> counted;
        const auto& children = CRZDataMgr::InitInstance()->hotCategories[cateId].children;
        // The k-th pop-up label must be the k-th child in the order AddCategory appended them, and
        // sit at row k % 5. For example, k = 6 gives row 1 in column 1.
        for (int k = 0; k < int(popup->SecLabels().size()); ++k) {
            RZHotFileCateLabel* sub = popup->SecLabels()[k];
            int row = -1, column = -1, rs = 0, cs = 0;
            popup->Grid()->getItemPosition(popup->Grid()->indexOf(sub), &row, &column, &rs, &cs);
            QCOMPARE(row, k % 5);
            QCOMPARE(sub->GetCateID(), children[k]);
            QVERIFY(!sub->IsTopLevel());
            // The list grows by one entry at a time, so the labels are expected column by column.
            if (column >= counted.size())
                counted.append(0);
            ++counted[column];
        }
        QCOMPARE(counted, perColumn);

        Leave(label);
        QCOMPARE(label->styleSheet(), RZHotFileCateLabel::RestStyle());
    }

    void aSecondHoverKeepsOrReusesTheLabels()
    {
        Enter(TopLabel("10"));
        const std::vector<RZHotFileCateLabel*> first = popup->SecLabels();
        QCOMPARE(first.size(), size_t(7));
        Enter(TopLabel("10"));
        // Compares pointers: a repeat hover keeps the very same label objects.
        QCOMPARE(popup->SecLabels(), first);  // not rebuilt
        Enter(TopLabel("30"));
        QCOMPARE(popup->SecLabels(), first);  // a category without subs keeps what was shown
        Enter(TopLabel("20"));
        QCOMPARE(popup->SecLabels().size(), size_t(3));
    }

    void aSubCategoryIsBoldUnderThePointer()
    {
        Enter(TopLabel("20"));
        RZHotFileCateLabel* sub = popup->SecLabels().front();
        // Under the pointer a sub-label turns bold at 13 points, and it loses the bold on leave.
        Enter(sub);
        QVERIFY(sub->font().bold());
        QCOMPARE(sub->font().pointSize(), 13);
        Leave(sub);
        QVERIFY(!sub->font().bold());
    }

    // Names come from the service: shown as they are, never as markup.
    void namesArePlainText()
    {
        RZHotFileCateLabel* label = TopLabel("10");
        QCOMPARE(label->text(), QString("<b>影视</b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Becomes the eighth child of "10", added after the pane was built.
        AddCategory("11", "10", "<i>x</i>");
        // Hovering another category first forces a rebuild, since a repeat hover over "10" would
        // keep the old seven labels.
        Enter(TopLabel("20"));
        Enter(TopLabel("10"));
        QCOMPARE(popup->SecLabels().back()->textFormat(), Qt::PlainText);
        QCOMPARE(popup->SecLabels().back()->text(), QString("<i>x</i>"));
    }
};

RZ_TEST_MAIN(HotCategoriesTest)
#include "test_hotcategories.moc"
