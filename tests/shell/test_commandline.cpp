// The program's command line, run as a user runs it without any display: the help and the
// version answer and end it, an unknown option or an argument is refused, Qt's own options
// reach Qt, and without a display it ends with one line. The
// version is the project's, the same in --version and in the About box.
#include "RZAboutWidget.h"
#include "RZCommandLine.h"
#include "rztest.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace {

// Upper bound in milliseconds for each child process to start, paint or finish.
constexpr int kRunMs = 30000;
// Size of the login dialog's window, used to recognise its backing-store dump among the PNG files.
const QSize kLoginSize(394, 303);

// Nothing to show a window on: a program that made one would abort.
QProcessEnvironment NoDisplay(const QTemporaryDir& home)
{
    // Starts from this process's environment and removes every variable Qt could use to pick a
    // display or platform, so only the command line can name one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    // HOME and the XDG folders point into the temporary directory, so the child's settings and
    // data go there.
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    return env;
}

// The binary's folder comes from REZMO_BIN_DIR; if that is unset, the path becomes "/rezmo".
QString Program() { return qEnvironmentVariable("REZMO_BIN_DIR") + "/rezmo"; }

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");  // -1: any but 0
        QTest::addColumn<QString>("out");   // what standard output holds
        QTest::addColumn<QString>("err");   // what standard error holds
        const QString help = "Usage: rezmo [options]";
        // The version answer is the whole output, trailing newline included, so options() compares
        // it exactly.
        const QString version = QString("rezmo %1\n").arg(REZMO_PROJECT_VERSION);
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << -1 << "" << "Unknown option 'frobnicate'";
        QTest::newRow("unknown short option") << QStringList{"-q"} << -1 << "" << "Unknown option 'q'";
        // -platform with no value after it must fail with a non-zero exit code and name the option
        // on standard error.
        QTest::newRow("Qt's option without its value") << QStringList{"-platform"} << -1 << "" << "platform";
        // Qt's own options are no unknown options.
        QTest::newRow("Qt's options before -v") << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse", "-v"}
                                                << 0 << version << "";
        QTest::newRow("Qt's session option before --help") << QStringList{"-session", "abc_1", "--help"} << 0 << help << "";
        QTest::newRow("Qt's X11 options before -v")
            << QStringList{"-title", "Rezmo", "-icon", "x.png", "-name", "rz", "-visual", "default",
                           "-nograb", "-dograb", "-sync", "-v"}
            << 0 << version << "";
        // An unexpected argument is refused with exit code 2 exactly, not just any non-zero code.
        QTest::newRow("an argument") << QStringList{"somefile"} << 2 << "" << "Unexpected argument 'somefile'";
        // "Rezmo" is taken as -title's value, so "somefile" is a stray argument, and it is refused
        // even though -v comes after it.
        QTest::newRow("an argument after a Qt option's value") << QStringList{"-title", "Rezmo", "somefile", "-v"} << 2
                                                              << "" << "Unexpected argument 'somefile'";
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(NoDisplay(home));
        program.start(Program(), arguments);
        QVERIFY(program.waitForFinished(kRunMs));
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        // NormalExit means the child was not ended by a signal, such as the one Qt's abort raises
        // without a display.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(said));  // no abort
        // An expected exit code of -1 accepts any non-zero code.
        if (exitCode < 0)
            QVERIFY2(program.exitCode() != 0, qPrintable(printed));
        else
            QVERIFY2(program.exitCode() == exitCode, qPrintable(said));
        // An expected output ending in a newline must match exactly; otherwise it is a substring,
        // and an empty one means nothing may be printed.
        if (out.endsWith('\n'))
            QCOMPARE(printed, out);
        else
            QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.contains(out), qPrintable(printed));
        QVERIFY2(err.isEmpty() ? said.isEmpty() : said.contains(err), qPrintable(said));
        // The help text must list the program's own two options in both their short and long
        // forms.
        if (arguments.contains("--help"))
            for (const char* option : {"-h, --help", "-v, --version"})
                QVERIFY2(printed.contains(option), qPrintable(printed));
        // Qt's options are Qt's to explain.
        QVERIFY(!printed.contains("-platform"));
    }

    // Without any display the program says so in one line and ends, without Qt's abort.
    void noDisplayEndsPlainly_data()
    {
        QTest::addColumn<bool>("emptyValues");
        QTest::newRow("unset") << false;
        QTest::newRow("set but empty") << true;
    }

    void noDisplayEndsPlainly()
    {
        QFETCH(bool, emptyValues);
        QTemporaryDir home;
        QProcessEnvironment env = NoDisplay(home);
        // Variables that are set but empty must count as no display, the same as unset ones.
        if (emptyValues)
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.insert(name, "");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(Program(), {});
        QVERIFY(program.waitForFinished(kRunMs));
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(said));
        QCOMPARE(program.exitCode(), 1);
        // Exactly one newline on standard error means the reason was given in a single line.
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.endsWith('\n') && said.contains("no display") && said.contains("DISPLAY"), qPrintable(said));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // A display or platform named on the command line is one to run on.
    void displayOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("starts");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("-display") << QStringList{"-display", ":5"} << true;
        QTest::newRow("--display=") << QStringList{"--display=:5"} << true;
        QTest::newRow("-platform") << QStringList{"-platform", "offscreen"} << true;
    }

    void displayOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, starts);
        // RZCommandLine::Read runs in this process, so the display variables are saved, cleared
        // for the call, and restored before any comparison can fail and return early.
        QHash<QByteArray, QByteArray> saved;
        for (const QByteArray name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            if (qEnvironmentVariableIsSet(name.constData()))
                saved.insert(name, qgetenv(name.constData()));
            qunsetenv(name.constData());
        }
        // Read takes the whole argument list with the program name first, as main receives it.
        const RZCommandLine::Outcome outcome = RZCommandLine::Read(QStringList{"rezmo"} + arguments);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            qputenv(it.key().constData(), it.value());
        // An exit code means Read decided the program ends here; no value means it goes on to
        // start.
        QCOMPARE(outcome.exitCode.has_value(), !starts);
        if (!starts)
            QCOMPARE(*outcome.exitCode, RZCommandLine::kCannotRun);
    }

    // An answer that cannot be written is no success.
    void unwrittenAnswerFails_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("--version") << "--version";
    }

    void unwrittenAnswerFails()
    {
        QFETCH(QString, option);
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(NoDisplay(home));
        // On Linux, every write to /dev/full fails, so the help or version text cannot be written
        // and exit code 1 is expected.
        program.setStandardOutputFile("/dev/full");
        program.start(Program(), {option});
        QVERIFY(program.waitForFinished(kRunMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
    }

    // Qt's options on the command line reach the application: with -platform the program starts
    // where no display is set, up to its login dialog, with X11's options as well.
    void qtOptionReachesTheApplication_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-platform") << QStringList{"-platform", "minimal"};
        QTest::newRow("X11's options") << QStringList{"-platform", "minimal", "-title", "Rezmo", "-icon", "x.png", "-name",
                                                      "rz", "-visual", "default", "-nograb", "-dograb", "-sync"};
    }

    void qtOptionReachesTheApplication()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        QProcessEnvironment env = NoDisplay(home);
        env.insert("QT_DEBUG_BACKINGSTORE", "1");  // each painted window into the working folder
        QProcess program;
        program.setProcessEnvironment(env);
        // The backing-store dumps are written to the working folder, which here is the temporary
        // directory that loginPainted scans.
        program.setWorkingDirectory(home.path());
        program.start(Program(), arguments);
        QVERIFY(program.waitForStarted(kRunMs));
        const auto loginPainted = [&] {
            for (const QFileInfo& shot : QDir(home.path()).entryInfoList({"output*.png"}, QDir::Files))
                if (QImage(shot.filePath()).size() == kLoginSize)
                    return true;
            return false;
        };
        // Stops waiting as soon as the login dialog is painted or the child has ended early; the
        // next line tells the two apart and shows standard error if it ended.
        QTRY_VERIFY_WITH_TIMEOUT(loginPainted() || program.state() == QProcess::NotRunning, kRunMs);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        QVERIFY(program.processId() > 0);
        // SIGTERM must end the program with exit code 0, not leave it running or failing.
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kRunMs));
        QCOMPARE(program.exitCode(), 0);
    }

    void aboutGivesTheProjectVersion()
    {
        // The About box labels the same project version that --version prints.
        QCOMPARE(RZAboutWidget::VersionLine(), QString("版本: %1").arg(REZMO_PROJECT_VERSION));
    }
};

RZ_TEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
