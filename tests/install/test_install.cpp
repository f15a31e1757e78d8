// Installing as a desktop program: `cmake --install` into a fresh prefix lays out the program
// alone in its bin folder, its icon map in the data folder, the menu entry, the icon, the manual
// page and the metainfo file; the installed program starts
// from another working folder up to its login dialog.
#include "rztest.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int kInstallMs = 120000;
constexpr int kStartMs = 60000;
// The login dialog's size: the first window the program shows.
const QSize kLoginSize(394, 303);

}  // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir prefix;

    QString Installed(const QString& path) const { return prefix.filePath(path); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(REZMO_CMAKE_COMMAND, {"--install", REZMO_BUILD_DIR, "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(kInstallMs));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("imageSize");  // invalid: not an image
        QTest::newRow("program") << "bin/rezmo" << QSize();
        QTest::newRow("icon map in the data folder") << "share/rezmo/iconXml/FileExt.xml" << QSize();
        QTest::newRow("menu entry") << "share/applications/rezmo.desktop" << QSize();
        QTest::newRow("manual page") << "share/man/man1/rezmo.1" << QSize();
        QTest::newRow("metainfo") << "share/metainfo/io.github.rezmo.RezmoDesktop.metainfo.xml" << QSize();
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString icon = QString("share/icons/hicolor/%1x%1/apps/rezmo.png").arg(size);
            QTest::newRow(qPrintable(icon)) << icon << QSize(size, size);
        }
    }

    void layout()
    {
        QFETCH(QString, path);
        QFETCH(QSize, imageSize);
        QVERIFY2(QFileInfo(Installed(path)).isFile(), qPrintable(path));
        if (path.startsWith("bin/rezmo"))
            QVERIFY(QFileInfo(Installed(path)).isExecutable());
        if (imageSize.isValid()) {
            const QImage icon(Installed(path));
            QCOMPARE(icon.size(), imageSize);
            QVERIFY(icon.hasAlphaChannel());
        }
        // The icon map is byte for byte the one the build puts beside the program.
        if (path.endsWith("FileExt.xml")) {
            QFile built(QStringLiteral(REZMO_BUILD_DIR) + "/bin/iconXml/FileExt.xml");
            QFile installed(Installed(path));
            QVERIFY(built.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
            QCOMPARE(installed.readAll(), built.readAll());
        }
    }

    // Data has no place in the system's bin folder.
    void onlyTheProgramInBin()
    {
        const QStringList entries = QDir(Installed("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(entries, QStringList{"rezmo"});
    }

    void menuEntryIsValid()
    {
        const QString entry = Installed("share/applications/rezmo.desktop");
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (scripts/setup.sh installs it)");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(kStartMs));
        const QByteArray said = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (const QString& line : {QString("Name=Rezmo"), QString("Icon=rezmo"),
                                    QString("Categories=Network;FileTransfer;"),
                                    QString("Exec=\"%1\"").arg(Installed("bin/rezmo"))})
            QVERIFY2(lines.contains(line), qPrintable(line));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Comment="); }));
    }

    // Started as the menu would start it: another working folder, nothing of the build tree
    // on the way. A platform without a screen that writes out what the program paints shows
    // that it got as far as its login dialog. Returns what the program said meanwhile.
    QString StartToLogin(const QTemporaryDir& elsewhere)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "minimal");
        env.insert("QT_DEBUG_BACKINGSTORE", "1");  // each painted window into the working folder
        env.insert("HOME", elsewhere.path());
        env.insert("XDG_DATA_HOME", elsewhere.filePath("data"));
        env.insert("XDG_CONFIG_HOME", elsewhere.filePath("config"));
        env.insert("XDG_CONFIG_DIRS", elsewhere.filePath("etc"));
        env.remove("REZMO_SERVICE_CONFIG");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(elsewhere.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(Installed("bin/rezmo"), {});
        if (!program.waitForStarted(kStartMs))
            return "not started";

        const auto loginPainted = [&] {
            for (const QFileInfo& shot : QDir(elsewhere.path()).entryInfoList({"output*.png"}, QDir::Files))
                if (QImage(shot.filePath()).size() == kLoginSize)
                    return true;
            return false;
        };
        const bool painted = QTest::qWaitFor([&] { return loginPainted() || program.state() == QProcess::NotRunning; },
                                             kStartMs) && loginPainted();
        const bool stillRunning = program.state() == QProcess::Running;  // waiting for the user
        program.kill();
        program.waitForFinished(kStartMs);
        const QString said = QString::fromUtf8(program.readAll());
        if (!painted || !stillRunning)
            return "no login dialog: " + said;
        return said;
    }

    // As the README installs it, without a configuration: it says where it looked, in order.
    void installedProgramStartsToItsLogin()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString said = StartToLogin(elsewhere);
        const QString looked = QStringList{Installed("bin/service.ini"), elsewhere.filePath("config/rezmo/service.ini"),
                                           elsewhere.filePath("etc/rezmo/service.ini")}.join(", ");
        QVERIFY2(said.contains("rezmo: service configuration: not found; looked for " + looked + "\n"), qPrintable(said));
    }

    void installedProgramFindsItsConfiguration_data()
    {
        QTest::addColumn<QStringList>("files");  // "bin/..." below the prefix, else below the home; ":" ends an empty one
        QTest::addColumn<QString>("told");       // the file told about; empty: nothing is
        QTest::newRow("under the XDG configuration home") << QStringList{"config/rezmo/service.ini"} << "";
        QTest::newRow("under an XDG configuration folder") << QStringList{"etc/rezmo/service.ini"} << "";
        QTest::newRow("beside the program, before the XDG folders")
            << QStringList{"bin/service.ini", "config/rezmo/service.ini:"} << "";
        QTest::newRow("the first found is the one told")
            << QStringList{"config/rezmo/service.ini:", "etc/rezmo/service.ini"} << "config/rezmo/service.ini";
    }

    void installedProgramFindsItsConfiguration()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, told);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QByteArray good = "[Service]\nApiHost=api.rezmo.test\nBrixoProxyHost=brixo.rezmo.test\n"
                                "AppKey=1234567890\nAppSecret=0123456789abcdef0123456789abcdef\n"
                                "BrixoAppKey=0987654321\nWebSiteHost=www.rezmo.test\n"
                                "SignUpHost=signup.rezmo.test\nRecoveryHost=recovery.rezmo.test\n";
        QStringList written;
        for (QString file : files) {
            const bool empty = file.endsWith(':');
            file.chop(empty ? 1 : 0);
            const QString path = file.startsWith("bin/") ? Installed(file) : elsewhere.filePath(file);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(empty ? QByteArray() : good) >= 0);
            written << path;
        }
        const QString said = StartToLogin(elsewhere);
        for (const QString& path : written)
            if (path.startsWith(prefix.path()))
                QFile::remove(path);  // the next case starts from the installed layout
        QVERIFY2(!said.startsWith("no login dialog"), qPrintable(said));
        if (told.isEmpty())
            QVERIFY2(!said.contains("service configuration"), qPrintable(said));
        else
            QVERIFY2(said.contains("rezmo: service configuration " + elsewhere.filePath(told) + ": empty\n"),
                     qPrintable(said));
    }
};

RZ_TEST_MAIN(TestInstall)
#include "test_install.moc"
