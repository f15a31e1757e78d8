// The upload picker: what it gives back when a folder or a file is clicked in its list or typed
// into its name field, and then its open button or Enter is pressed.
#include "RZLocalPicker.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QAbstractProxyModel>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// A failed check returns early from a panel's driver: the panel must not stay open then.
struct PanelCloser {
    QFileDialog* panel;
    ~PanelCloser()
    {
        if (panel->isVisible())
            panel->reject();
    }
};
const int kWaitMs = 10000;
}

class TestLocalPicker : public QObject {
    Q_OBJECT

private slots:
    void picksOrOpens_data()
    {
        // The panel opens on a fresh folder "~" holding sub/, a.txt and b.txt. `opened` is the folder
        // the panel shows afterwards while it stays open; empty: it closed and gave `picked`.
        // `then`: pressed next while the panel is still open, with nothing chosen; `named`: the
        // names its "not found" notice gives (none: no notice).
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clicked");
        // "open" (the button), "enter", "double" (on the clicked item) or "erase" (what was typed)
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("then");   // "", "open" or "enter"
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("named");
        const QStringList none;
        QTest::newRow("folder path typed, open: opened") << "~/sub" << "" << "open" << "" << "~/sub" << none << none;
        QTest::newRow("folder name typed, enter: opened") << "sub" << "" << "enter" << "" << "~/sub" << none << none;
        QTest::newRow("folder path typed, enter, then open: nothing")
            << "~/sub" << "" << "enter" << "open" << "~/sub" << none << none;
        QTest::newRow("folder name typed, open, then enter: nothing")
            << "sub" << "" << "open" << "enter" << "~/sub" << none << none;
        QTest::newRow("folder name typed, erased, then open: nothing")
            << "sub" << "" << "erase" << "open" << "~" << none << none;
        QTest::newRow("folder double-clicked, then open: nothing")
            << "" << "~/sub" << "double" << "open" << "~/sub" << none << none;
        QTest::newRow("folder and file typed, enter: the folder opened, nothing picked")
            << "\"a.txt\" \"sub\"" << "" << "enter" << "enter" << "~/sub" << none << none;
        QTest::newRow("nothing chosen, open: nothing") << "" << "" << "open" << "" << "~" << none << none;
        QTest::newRow("file path typed, open: picked") << "~/a.txt" << "" << "open" << "" << "" << QStringList{"~/a.txt"} << none;
        QTest::newRow("file name typed, enter: picked") << "a.txt" << "" << "enter" << "" << "" << QStringList{"~/a.txt"} << none;
        QTest::newRow("two names typed in quotes, enter: picked")
            << "\"a.txt\" \"b.txt\"" << "" << "enter" << "" << "" << QStringList{"~/a.txt", "~/b.txt"} << none;
        QTest::newRow("missing name typed, enter: named, stays open")
            << "gone.txt" << "" << "enter" << "" << "~" << none << QStringList{"gone.txt"};
        QTest::newRow("three names typed, one missing, enter: the others picked, the missing named")
            << "\"a.txt\" \"gone.txt\" \"b.txt\"" << "" << "enter" << "" << "" << QStringList{"~/a.txt", "~/b.txt"}
            << QStringList{"gone.txt"};
        QTest::newRow("folder clicked, open: picked") << "" << "~/sub" << "open" << "" << "" << QStringList{"~/sub"} << none;
        QTest::newRow("file clicked, enter: picked") << "" << "~/a.txt" << "enter" << "" << "" << QStringList{"~/a.txt"} << none;
        QTest::newRow("folder name typed, then clicked, open: picked")
            << "sub" << "~/sub" << "open" << "" << "" << QStringList{"~/sub"} << none;
    }

    void picksOrOpens()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clicked);
        QFETCH(QString, press);
        QFETCH(QString, then);
        QFETCH(QString, opened);
        QFETCH(QStringList, picked);
        QFETCH(QStringList, named);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString base = QDir(root.path()).canonicalPath();
        QVERIFY(QDir(base).mkpath("sub"));
        for (const char* name : {"/a.txt", "/b.txt"}) {
            QFile file(base + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto expand = [&](QString path) { return path.replace("~", base); };

        bool stayedOpen = false;
        QString shown;
        QStringList notices;
        rztest::ModalDriver<QMessageBox> notice([&](QMessageBox* box) {
            notices << box->text();
            box->accept();
        });
        rztest::ModalDriver<QFileDialog> driver([&](QFileDialog* panel) {
            const PanelCloser closer{panel};
            auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
            auto* list = panel->findChild<QListView*>("listView");
            auto* files = panel->findChild<QFileSystemModel*>();
            QVERIFY(name && list && files);
            QWidget* keys = name;
            // The model lists the folder on a thread of its own; what the field suggests while
            // typing depends on it, so it is listed first.
            QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(files->index(base)), 3, kWaitMs);
            if (!typed.isEmpty()) {
                // Keys typed before the field has the focus would be lost.
                QApplication::setActiveWindow(panel);
                name->setFocus(Qt::OtherFocusReason);
                QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), kWaitMs);
                QTest::keyClicks(name, expand(typed));
                QCOMPARE(name->text(), expand(typed));
                // The suggestions, if they show, are put away first, as a user would.
                QAbstractItemView* suggestions = name->completer() ? name->completer()->popup() : nullptr;
                if (suggestions && suggestions->isVisible())
                    QTest::keyClick(suggestions, Qt::Key_Escape);
                QVERIFY(panel->isVisible());
            }
            QRect item;
            if (!clicked.isEmpty()) {
                // The list shows the model through the panel's proxy of the client's texts.
                auto shown = [&] { return panel->proxyModel()->mapFromSource(files->index(expand(clicked))); };
                QTRY_VERIFY_WITH_TIMEOUT(!list->visualRect(shown()).isEmpty(), kWaitMs);
                item = list->visualRect(shown());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                keys = list;
            }
            QPushButton* open = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
            auto pressIt = [&](const QString& how) {
                if (how == "open") {
                    QTest::mouseClick(open, Qt::LeftButton);
                } else if (how == "double") {
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
                } else if (how == "erase") {
                    for (qsizetype n = name->text().size(); n > 0; --n)
                        QTest::keyClick(name, Qt::Key_Backspace);
                } else {
                    QTest::keyClick(keys, Qt::Key_Return);
                }
            };
            if (typed.isEmpty() && clicked.isEmpty())
                QVERIFY(!open->isEnabled());
            pressIt(press);
            if (!then.isEmpty()) {
                QVERIFY(panel->isVisible());
                QCOMPARE(name->text(), QString());
                // Nothing is chosen now: the button says so, and pressing takes nothing.
                QVERIFY(!open->isEnabled());
                keys = name;
                pressIt(then);
            }
            stayedOpen = panel->isVisible();
            shown = panel->directory().absolutePath();
        });
        const QStringList got = RZLocalPicker::OpenFiles(nullptr, "上传", base);
        QCOMPARE(driver.Driven(), 1);

        QStringList expected;
        for (const QString& path : picked)
            expected << expand(path);
        QCOMPARE(got, expected);
        QCOMPARE(stayedOpen, !opened.isEmpty());
        if (stayedOpen)
            QCOMPARE(shown, expand(opened));
        // One notice at most, naming each missing name and nothing else.
        QCOMPARE(notices.size(), named.isEmpty() ? 0 : 1);
        for (const QString& missing : named)
            QVERIFY2(notices.first().contains(missing), qPrintable(notices.first()));
        for (const QString& there : QStringList{"a.txt", "b.txt"}) {
            if (!notices.isEmpty())
                QVERIFY2(!notices.first().contains(there), qPrintable(notices.first()));
        }
    }

    // A folder's path typed and opened with Return: the first click on a row there selects it,
    // as a click does before anything is typed, and the open button then picks it.
    void firstClickAfterTypingSelects_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clicked");  // in ~/sub
        QTest::addColumn<int>("mode");         // the panel's view: details or list
        const int details = QFileDialog::Detail;
        const int list = QFileDialog::List;
        QTest::newRow("details, path typed, a file clicked") << "~/sub" << "c.txt" << details;
        QTest::newRow("details, path typed, a folder clicked") << "~/sub" << "inner" << details;
        QTest::newRow("details, name typed, a file clicked") << "sub" << "c.txt" << details;
        QTest::newRow("list, path typed, a file clicked") << "~/sub" << "c.txt" << list;
        QTest::newRow("list, name typed, a folder clicked") << "sub" << "inner" << list;
    }

    void firstClickAfterTypingSelects()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clicked);
        QFETCH(int, mode);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString base = QDir(root.path()).canonicalPath();
        QVERIFY(QDir(base).mkpath("sub/inner"));
        for (const char* name : {"/a.txt", "/sub/c.txt", "/sub/d.txt"}) {
            QFile file(base + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString sub = base + "/sub";
        const QString target = sub + "/" + clicked;
        QStringList selected;
        QString inField;
        rztest::ModalDriver<QFileDialog> driver([&](QFileDialog* panel) {
            const PanelCloser closer{panel};
            panel->setViewMode(QFileDialog::ViewMode(mode));
            auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
            auto* files = panel->findChild<QFileSystemModel*>();
            // The view the user sees and clicks.
            auto* list = panel->findChild<QAbstractItemView*>(mode == QFileDialog::Detail ? "treeView" : "listView");
            QVERIFY(name && list && files);
            QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(files->index(base)), 2, kWaitMs);
            QApplication::setActiveWindow(panel);
            name->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), kWaitMs);
            QTest::keyClicks(name, QString(typed).replace("~", base));
            // Return goes where the keys go: to the suggestions, which show for what was typed.
            QAbstractItemView* suggestions = name->completer() ? name->completer()->popup() : nullptr;
            const bool suggested = suggestions && suggestions->isVisible();
            QVERIFY(suggested);
            QTest::keyClick(suggestions, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(panel->directory().absolutePath(), sub, kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(files->index(sub)), 3, kWaitMs);
            // The offscreen platform makes a shown popup the active window and leaves it so once
            // the popup is gone; a desktop gives the activation back to the panel.
            if (!QApplication::activePopupWidget())
                QApplication::setActiveWindow(panel);
            auto shown = [&] { return panel->proxyModel()->mapFromSource(files->index(target)); };
            QTRY_VERIFY_WITH_TIMEOUT(!list->visualRect(shown()).isEmpty(), kWaitMs);
            // Through the panel's window, as the desktop delivers a click: an open popup of the
            // panel would take it first.
            const QPoint at = list->viewport()->mapTo(panel, list->visualRect(shown()).center());
            QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, at);
            for (const QModelIndex& row : list->selectionModel()->selectedRows())
                selected << row.data(QFileSystemModel::FilePathRole).toString();
            // The row is drawn selected, as the view shows it to the user.
            QVERIFY(list->hasFocus());
            inField = name->text();
            QPushButton* open = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
            QVERIFY(open->isEnabled());
            QTest::mouseClick(open, Qt::LeftButton);
        });
        const QStringList got = RZLocalPicker::OpenFiles(nullptr, "上传", base);
        QCOMPARE(driver.Driven(), 1);
        QCOMPARE(selected, QStringList{target});
        // The dialog names a selected file in its field; a folder it leaves out.
        QCOMPARE(inField, clicked.endsWith(".txt") ? clicked : QString());
        QCOMPARE(got, QStringList{target});
    }
};

RZ_TEST_MAIN(TestLocalPicker)

#include "test_localpicker.moc"
