// The test kit's exit code, which CTest reads: a run that checked nothing (its initTestCase
// skipped, or every other case did) is told apart from a pass (77), a skip beside a case that ran
// is not, and the machine code is the kit's own. Each case runs this executable again as a child
// in the mode it names; the child's checks are below its main.
#include "RZHelpers.h"
#include "rztest.h"

#include <QProcess>

namespace {
const char kChildArg[] = "--child-mode";
const int kWaitMs = 30000;
QString mode;
}  // namespace

// Runs in the child.
class InChild : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (mode.startsWith("skip whole"))
            QSKIP("nothing to run here");
    }

    void rows_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("runs") << false;
        QTest::newRow("skips") << true;
    }

    void rows()
    {
        QFETCH(bool, skip);
        if (mode.startsWith("skip every case") || (skip && mode.startsWith("skip a row")))
            QSKIP("this row");
        QVERIFY(mode != "fail" && mode != "skip a row, fail the other");
        QString code;
        GetMacAddr(code);
        QCOMPARE(code, rztest::kMachineCode);
    }

    void another()
    {
        if (mode.startsWith("skip every case") || mode == "skip a function")
            QSKIP("this function");
    }

    void cleanupTestCase() { QVERIFY(!mode.endsWith(", fail at the end")); }
};

class TestTestExit : public QObject {
    Q_OBJECT

private slots:
    void exitCode_data()
    {
        QTest::addColumn<QString>("childMode");
        QTest::addColumn<QStringList>("extraArgs");
        QTest::addColumn<int>("code");
        QTest::newRow("all run") << "run" << QStringList() << 0;
        QTest::newRow("initTestCase skipped") << "skip whole" << QStringList() << rztest::kSkippedExit;
        QTest::newRow("every case skipped") << "skip every case" << QStringList() << rztest::kSkippedExit;
        QTest::newRow("one row skipped") << "skip a row" << QStringList() << 0;
        QTest::newRow("one function skipped") << "skip a function" << QStringList() << 0;
        QTest::newRow("a row failed") << "fail" << QStringList() << 2;
        QTest::newRow("a row skipped, the other failed") << "skip a row, fail the other" << QStringList() << 1;
        // A failure after the skip is a failure.
        QTest::newRow("skipped, cleanup failed") << "skip whole, fail at the end" << QStringList() << 1;
        QTest::newRow("every case skipped, cleanup failed") << "skip every case, fail at the end" << QStringList() << 1;
        // Output the caller chose is left as it is, and so is the plain exit code.
        QTest::newRow("skipped, own output") << "skip whole" << QStringList{"-o", "-,tap"} << 0;
    }

    void exitCode()
    {
        QFETCH(QString, childMode);
        QFETCH(QStringList, extraArgs);
        QFETCH(int, code);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList{kChildArg, childMode} + extraArgs);
        QVERIFY(child.waitForFinished(kWaitMs));
        const QByteArray said = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, said.constData());
        QVERIFY2(child.exitCode() == code, qPrintable(QString("exit %1\n%2").arg(child.exitCode()).arg(said)));
        // The usual text still reaches standard output.
        if (extraArgs.isEmpty())
            QVERIFY2(said.contains("Totals:"), said.constData());
    }
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], kChildArg) == 0) {
        mode = QString::fromLocal8Bit(argv[2]);
        QStringList args{QCoreApplication::applicationFilePath()};
        for (int i = 3; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        InChild checks;
        return rztest::Exec(&checks, args);
    }
    TestTestExit test;
    return rztest::Exec(&test, argc, argv);
}

#include "test_testexit.moc"
