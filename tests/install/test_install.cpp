// Installing as a desktop program: `cmake --install` into a fresh prefix lays out the program
// with what it reads beside itself, the menu entry and the icon; the installed program starts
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
        QTest::newRow("icon map beside the program") << "bin/iconXml/FileExt.xml" << QSize();
        QTest::newRow("menu entry") << "share/applications/rezmo.desktop" << QSize();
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
    // that it got as far as its login dialog.
    void installedProgramStartsToItsLogin()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "minimal");
        env.insert("QT_DEBUG_BACKINGSTORE", "1");  // each painted window into the working folder
        env.insert("HOME", elsewhere.path());
        env.insert("XDG_DATA_HOME", elsewhere.filePath("data"));
        env.insert("XDG_CONFIG_HOME", elsewhere.filePath("config"));
        env.remove("REZMO_SERVICE_CONFIG");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(elsewhere.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(Installed("bin/rezmo"), {});
        QVERIFY(program.waitForStarted(kStartMs));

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
        QVERIFY2(painted, program.readAll().constData());
        QVERIFY(stillRunning);
    }
};

RZ_TEST_MAIN(TestInstall)
#include "test_install.moc"
