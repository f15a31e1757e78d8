#pragma once
// The cases that the row view and the icon view share, run over each view the way Dolphin's view
// tests run one case over every view mode: the test of a view derives from this base and says
// how its view is reached; the base's cases run first, then the view's own.
#include "MenuTexts.h"
#include "UiDrivers.h"
#include "RZFileView.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QtTest>

class FileViewCases : public QObject {
    Q_OBJECT

protected:
    // The pane that holds the view.
    virtual RZFileView* Pane() const = 0;
    // Selects the items of these names, and only them.
    virtual void SelectNames(const QStringList& names) = 0;
    // The view's menu as a right press on an empty spot builds it; `first` is the first press
    // of the case, else the second.
    virtual QMenu* BuildMenu(bool first) = 0;
    // The view itself and a spot of it with no item.
    virtual QAbstractItemView* View() const = 0;
    virtual QPoint EmptySpot() const = 0;
    // Rows of the menu table that only this view's setting has (`all` is every item's text).
    virtual void AddMenuRows(const QStringList& all) { Q_UNUSED(all); }

private slots:
    void ownFilesMenu_data()
    {
        QTest::addColumn<QString>("paneShows");  // "" own files; the tree's key of another list
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("enabled");
        const QStringList all{"新建文件夹", "上传", "下载", "删除", "改名", "移动", "分享"};
        const QStringList noShare = all.mid(0, 6);
        QTest::newRow("nothing") << "" << QStringList() << QStringList{"新建文件夹", "上传"};
        QTest::newRow("one folder") << "" << QStringList{"Photos"} << noShare;
        QTest::newRow("one file") << "" << QStringList{"a.txt"} << all;
        QTest::newRow("two files") << "" << QStringList{"a.txt", "b"} << noShare;
        AddMenuRows(all);
    }
    void ownFilesMenu()
    {
        QFETCH(QString, paneShows);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, enabled);
        SelectNames(selected);
        if (!paneShows.isEmpty())
            Pane()->SlotFolderClick(paneShows);
        QMenu* menu = BuildMenu(true);
        QCOMPARE(rztest::ItemsWithIcons(menu), rztest::kOwnFileMenuTexts);
        QCOMPARE(rztest::EnabledItems(menu), enabled);
        QVERIFY(!menu->parent());
        QPointer<QMenu> first(menu);
        BuildMenu(false);
        QVERIFY(!first);  // each press builds a new menu
    }

    // A right press on no item points at nothing: whatever was selected, the menu that opens
    // offers only what needs no item, and the status line no longer names one.
    void rightPressOnNothing_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("one file") << QStringList{"a.txt"};
        QTest::newRow("one folder") << QStringList{"Photos"};
        QTest::newRow("two files") << QStringList{"a.txt", "b"};
    }
    void rightPressOnNothing()
    {
        QFETCH(QStringList, selected);
        SelectNames(selected);
        const QPoint spot = EmptySpot();
        QVERIFY(!spot.isNull() && !View()->indexAt(spot).isValid());
        QStringList enabled;
        int menus = 0;
        rztest::PopupDriver driver([&](QMenu* menu) {
            ++menus;
            enabled = rztest::EnabledItems(menu);
        });
        QTest::mousePress(View()->viewport(), Qt::RightButton, {}, spot);
        QTest::mouseRelease(View()->viewport(), Qt::RightButton, {}, spot);
        QCOMPARE(menus, 1);
        QCOMPARE(enabled, QStringList({"新建文件夹", "上传"}));
        QVERIFY(View()->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(Pane()->LastSelFileInfo(), QString());
    }
};
