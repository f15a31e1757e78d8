// The upload picker: what it gives back when a folder or a file is clicked in its list or typed
// into its name field, and then its open button or Enter is pressed.
#include "RZLocalPicker.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
const int kWaitMs = 10000;
}

class TestLocalPicker : public QObject {
    Q_OBJECT

private slots:
    void picksOrOpens_data()
    {
        // The panel opens on a fresh folder "~" holding sub/, a.txt and b.txt. `opened` is the folder
        // the panel shows afterwards while it stays open; empty: it closed and gave `picked`.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("press");  // "open" (the button) or "enter"
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("picked");
        QTest::newRow("folder path typed, open: opened") << "~/sub" << "" << "open" << "~/sub" << QStringList();
        QTest::newRow("folder name typed, enter: opened") << "sub" << "" << "enter" << "~/sub" << QStringList();
        QTest::newRow("file path typed, open: picked") << "~/a.txt" << "" << "open" << "" << QStringList{"~/a.txt"};
        QTest::newRow("file name typed, enter: picked") << "a.txt" << "" << "enter" << "" << QStringList{"~/a.txt"};
        QTest::newRow("two names typed in quotes, enter: picked")
            << "\"a.txt\" \"b.txt\"" << "" << "enter" << "" << QStringList{"~/a.txt", "~/b.txt"};
        QTest::newRow("folder clicked, open: picked") << "" << "~/sub" << "open" << "" << QStringList{"~/sub"};
        QTest::newRow("file clicked, enter: picked") << "" << "~/a.txt" << "enter" << "" << QStringList{"~/a.txt"};
        QTest::newRow("folder name typed, then clicked, open: picked")
            << "sub" << "~/sub" << "open" << "" << QStringList{"~/sub"};
    }

    void picksOrOpens()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clicked);
        QFETCH(QString, press);
        QFETCH(QString, opened);
        QFETCH(QStringList, picked);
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
        rztest::ModalDriver<QFileDialog> driver([&](QFileDialog* panel) {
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
            if (!clicked.isEmpty()) {
                QTRY_VERIFY_WITH_TIMEOUT(!list->visualRect(files->index(expand(clicked))).isEmpty(), kWaitMs);
                const QRect item = list->visualRect(files->index(expand(clicked)));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                keys = list;
            }
            if (press == "open")
                QTest::mouseClick(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
            else
                QTest::keyClick(keys, Qt::Key_Return);
            stayedOpen = panel->isVisible();
            shown = panel->directory().absolutePath();
            if (stayedOpen)
                panel->reject();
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
    }
};

RZ_TEST_MAIN(TestLocalPicker)

#include "test_localpicker.moc"
