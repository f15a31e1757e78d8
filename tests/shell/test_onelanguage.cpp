// One language on every desktop: the client's dates, times and local panels read as its Chinese
// texts do, whatever locale the desktop runs in. The locale is the process's, read once when the
// application starts, so each desktop locale runs this executable again as a child started in
// it; the child's checks are the cases below its own main.
#include "RZFileTexts.h"
#include "RZLocalPicker.h"
#include "RZStartUp.h"
#include "rztest.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

namespace {
const char kChildArg[] = "--desktop-locale";
const int kWaitMs = 10000;
// 2026-12-17 15:44:00 in UTC, the child's zone.
const char kSampleSeconds[] = "1797522240";
const int kLargeTextPoints = 16;
const qint64 kBigFile = 400LL * 1024 * 1024;
// The short date and time of the client's locale, as a pattern for any moment.
const QRegularExpression kShortForm(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{2}:\\d{2}$"));
}  // namespace

// Runs in the child, in the desktop locale it was started in.
class InDesktopLocale : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;

private slots:
    void initTestCase()
    {
        QVERIFY(QLocale::system().language() != QLocale::Chinese);  // the case is a foreign desktop
        RZStartUp::PrepareApplication(*qApp);
        // A desktop with large text: the panel's columns are made for a small one.
        QFont large = QApplication::font();
        large.setPointSize(kLargeTextPoints);
        QApplication::setFont(large);
        QVERIFY(scratch.isValid());
        QVERIFY(QDir(scratch.path()).mkdir("sub"));
        QFile big(scratch.filePath("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kBigFile));  // sparse
        QFile small(scratch.filePath("small.dat"));
        QVERIFY(small.open(QIODevice::WriteOnly) && small.write("twelve bytes") == 12);
    }

    void timeColumnsReadAsTheTexts()
    {
        QCOMPARE(RZFileTexts::TimeText(kSampleSeconds), QString("2026/12/17 15:44"));
        // The time a renamed hot file shows is now, in the same form.
        const QString now = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        QVERIFY2(kShortForm.match(now).hasMatch(), qPrintable(now));
    }

    void pickerColumnsReadAndFit_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::newRow("upload picker") << "files";
        QTest::newRow("download folder picker") << "folder";
    }

    void pickerColumnsReadAndFit()
    {
        QFETCH(QString, picker);
        const bool files = picker == "files";
        QStringList failures;
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->setViewMode(QFileDialog::Detail);
            auto* details = dialog->findChild<QTreeView*>("treeView");
            const QAbstractItemModel* shown = details->model();
            const QModelIndex folder = details->rootIndex();
            const int rows = files ? 3 : 1;
            if (!QTest::qWaitFor([&] { return shown->rowCount(folder) == rows; }, kWaitMs)) {
                failures << QString("%1 rows").arg(shown->rowCount(folder));
                dialog->reject();
                return;
            }
            // The model fills in its columns late and the view widens them as they come: the
            // cells are read once they fit, or as they stand when the wait runs out.
            const int margin = details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
            auto look = [&] {
                QStringList found;
                QHash<QString, QStringList> cells;
                for (int row = 0; row < rows; ++row) {
                    const QString name = shown->index(row, 0, folder).data().toString();
                    for (int column = 1; column <= 3; ++column) {
                        const QModelIndex cell = shown->index(row, column, folder);
                        const QString text = cell.data().toString();
                        cells[name] << text;
                        const int needs = details->fontMetrics().horizontalAdvance(text) + 2 * margin;
                        if (needs > details->columnWidth(column))
                            found << QString("%1 cut: %2 > %3").arg(text).arg(needs).arg(details->columnWidth(column));
                    }
                }
                const QStringList sub = cells.value("sub");
                if (sub.value(1) != "文件夹")
                    found << "folder type " + sub.value(1);
                if (!kShortForm.match(sub.value(2)).hasMatch())
                    found << "time " + sub.value(2);
                if (files) {
                    if (cells.value("big.bin").value(0) != QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(kBigFile))
                        found << "size " + cells.value("big.bin").value(0);
                    if (cells.value("small.dat").value(0) != "12 字节")
                        found << "size " + cells.value("small.dat").value(0);
                }
                return found;
            };
            (void)QTest::qWaitFor([&] { return look().isEmpty(); }, kWaitMs);
            failures << look();
            looked = true;
            dialog->reject();
        });
        if (files)
            RZLocalPicker::OpenFiles(nullptr, "上传", scratch.path());
        else
            RZLocalPicker::ExistingFolder(nullptr, "下载", scratch.path());
        QVERIFY(looked);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    }
};

class OneLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void sameOnEveryDesktop_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C.UTF-8";
        QTest::newRow("US English") << "en_US.UTF-8";
    }

    void sameOnEveryDesktop()
    {
        QFETCH(QString, locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LANGUAGE");
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        env.insert("TZ", "UTC");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {kChildArg});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray said = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, said.constData());
        QVERIFY2(said.contains("Totals: 5 passed, 0 failed"), said.constData());
    }
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    const bool child = argc > 1 && qstrcmp(argv[1], kChildArg) == 0;
    rztest::CheckedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (child) {
        InDesktopLocale checks;
        return QTest::qExec(&checks, QStringList{QCoreApplication::applicationFilePath()});
    }
    OneLanguageTest test;
    return rztest::Exec(&test, argc, argv);
}

#include "test_onelanguage.moc"
