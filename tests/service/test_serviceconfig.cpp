// The service configuration: which file is read, and what is told about one that cannot serve
// (missing, unreadable, empty, too large, garbage, a deployment value missing or malformed), in
// English for standard error and in the client's language for its dialogs.
#include "RZServiceConfig.h"
#include "rztest.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A file in which every value passes: 10-digit keys, a 32-character lower-case hex secret, and
// hosts in the .test domain. Each reader case is built from it through GoodWith or replace, so it
// differs from a usable file only in the lines under test.
const QByteArray kGood =
    "[Service]\n"
    "ApiHost=api.rezmo.test\n"
    "BrixoProxyHost=brixo.rezmo.test\n"
    "AppKey=1234567890\n"
    "AppSecret=0123456789abcdef0123456789abcdef\n"
    "BrixoAppKey=0987654321\n"
    "WebSiteHost=www.rezmo.test\n"
    "SignUpHost=signup.rezmo.test\n"
    "RecoveryHost=recovery.rezmo.test\n";

// The good file with one line replaced (or removed, when `with` is empty).
QByteArray GoodWith(const QByteArray& key, const QByteArray& with)
{
    // The final newline leaves an empty last element. removeAll drops it together with any line
    // blanked by an empty `with`, and the added '\n' puts the final newline back. Example:
    // GoodWith("ApiHost", "") returns eight lines, the section header and the seven other keys.
    QList<QByteArray> lines = kGood.split('\n');
    // The key is matched together with its "=", so "AppKey" does not also match the line
    // "BrixoAppKey=0987654321".
    for (QByteArray& line : lines)
        if (line.startsWith(key + "="))
            line = with;
    lines.removeAll(QByteArray());
    return lines.join('\n') + '\n';
}

// Missing parent folders are created first, so lookup can place files such as
// xdg/rezmo/service.ini inside an empty temporary folder. Returns true only when the file opened
// and every byte was written.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets the variables for one case and puts them back afterwards.
class Environment {
public:
    // Only the first Set of a name records its old value, so searchPathDefaults can set the same
    // variable twice and still get the value from before the test back. nullopt records a variable
    // that was unset, which is different from one set to an empty value.
    void Set(const char* name, const QString& value)
    {
        if (!saved.contains(name))
            saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        // A null string unsets the variable, while an empty non-null string sets it to empty;
        // searchPathDefaults depends on that difference for XDG_CONFIG_HOME and XDG_CONFIG_DIRS.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // Every variable touched gets its old value back, or is unset again, even when a QCOMPARE has
    // left the test function early.
    ~Environment()
    {
        for (auto it = saved.begin(); it != saved.end(); ++it)
            it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> saved;
};

}  // namespace

class TestServiceConfig : public QObject {
    Q_OBJECT

private slots:
    void reader_data()
    {
        QTest::addColumn<QByteArray>("content");  // null: no file at all
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QStringList>("local");   // the same in the client's language
        QTest::addColumn<bool>("found");
        QTest::newRow("good file") << kGood << QStringList() << QStringList() << true;
        // A host name with a port, and a bracketed IPv6 address with a port, both pass; the
        // replace rewrites the BrixoProxyHost value, the only place that text appears.
        QTest::newRow("host with a port, address with a port")
            << GoodWith("ApiHost", "ApiHost=127.0.0.1:8080").replace("brixo.rezmo.test", "[::1]:8443")
            << QStringList() << QStringList() << true;
        // An absolute name is a host name; the requests and links put it as it is.
        QTest::newRow("absolute host names")
            << GoodWith("ApiHost", "ApiHost=api.rezmo.test.").replace("www.rezmo.test", "www.rezmo.test.:8443")
            << QStringList() << QStringList() << true;
        // This is the only reader row with found false, because no file exists at the path.
        QTest::newRow("missing file") << QByteArray() << QStringList{"not found"} << QStringList{"未找到"} << false;
        // An empty file exists, so found is true, yet the file cannot serve.
        QTest::newRow("empty file") << QByteArray("") << QStringList{"empty"} << QStringList{"为空"} << true;
        // The explicit length keeps all 19 bytes, including those after the first zero byte, which
        // a constructor taking a plain C string would cut off.
        QTest::newRow("garbage") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[x\x89\xff\n\0\0=", 19)
                                 << QStringList{"no [Service] section"} << QStringList{"没有 [Service] 节"} << true;
        // A section header with no closing bracket makes the whole file unreadable as INI, which
        // is reported differently from a missing section.
        QTest::newRow("unclosed section") << QByteArray("[Service\nApiHost=a.test\n")
                                          << QStringList{"not an INI file"} << QStringList{"不是 INI 文件"} << true;
        // Every key is well formed but sits in another section, so none of them counts.
        QTest::newRow("another section") << QByteArray(kGood).replace("[Service]", "[General]")
                                         << QStringList{"no [Service] section"} << QStringList{"没有 [Service] 节"}
                                         << true;
        // A missing key is reported as missing, unlike ApiHost= with no value, which is reported
        // as malformed.
        QTest::newRow("ApiHost missing") << GoodWith("ApiHost", "") << QStringList{"ApiHost is missing"}
                                         << QStringList{"缺少 ApiHost"} << true;
        // Both problems are reported, and because QCOMPARE compares lists in order, AppKey must
        // come before RecoveryHost.
        QTest::newRow("two keys missing") << GoodWith("AppKey", "").replace("RecoveryHost=recovery.rezmo.test\n", "")
                                          << QStringList{"AppKey is missing", "RecoveryHost is missing"}
                                          << QStringList{"缺少 AppKey", "缺少 RecoveryHost"} << true;
        // A host value must not carry a scheme or a path.
        QTest::newRow("ApiHost a URL") << GoodWith("ApiHost", "ApiHost=http://api.rezmo.test/")
                                       << QStringList{"ApiHost \"http://api.rezmo.test/\" is not a host name or address"}
                                       << QStringList{"ApiHost 的值 \"http://api.rezmo.test/\" 不是主机名或地址"} << true;
        // The page hosts are hosts too: the links add their scheme and path themselves.
        QTest::newRow("a page host with a scheme")
            << GoodWith("SignUpHost", "SignUpHost=https://signup.rezmo.test")
            << QStringList{"SignUpHost \"https://signup.rezmo.test\" is not a host name or address"}
            << QStringList{"SignUpHost 的值 \"https://signup.rezmo.test\" 不是主机名或地址"} << true;
        // The key is present but its value is empty, so it fails the host check rather than being
        // reported as missing.
        QTest::newRow("ApiHost empty") << GoodWith("ApiHost", "ApiHost=")
                                       << QStringList{"ApiHost \"\" is not a host name or address"}
                                       << QStringList{"ApiHost 的值 \"\" 不是主机名或地址"} << true;
        // The quotes are absent from the reported value, so the reader takes the quoted text,
        // blank included, as the value.
        QTest::newRow("ApiHost with a blank") << GoodWith("ApiHost", "ApiHost=\"api rezmo.test\"")
                                              << QStringList{"ApiHost \"api rezmo.test\" is not a host name or address"}
                                              << QStringList{"ApiHost 的值 \"api rezmo.test\" 不是主机名或地址"} << true;
        // A single trailing dot is allowed, as in the absolute-host row, but two dots, or a dot on
        // its own, are not.
        QTest::newRow("two trailing dots, a dot alone")
            << GoodWith("ApiHost", "ApiHost=api.rezmo.test..").replace("RecoveryHost=recovery.rezmo.test", "RecoveryHost=.")
            << QStringList{"ApiHost \"api.rezmo.test..\" is not a host name or address",
                           "RecoveryHost \".\" is not a host name or address"}
            << QStringList{"ApiHost 的值 \"api.rezmo.test..\" 不是主机名或地址", "RecoveryHost 的值 \".\" 不是主机名或地址"}
            << true;
        // The placeholder domain is refused whatever its letter case and with or without a
        // trailing dot. WebSiteHost is listed before SignUpHost, in the order the keys appear in
        // the file.
        QTest::newRow("placeholder host, also absolute")
            << GoodWith("SignUpHost", "SignUpHost=www.rezmo.invalid").replace("www.rezmo.test", "www.rezmo.INVALID.")
            << QStringList{"WebSiteHost \"www.rezmo.INVALID.\" is not a host name or address",
                           "SignUpHost \"www.rezmo.invalid\" is not a host name or address"}
            << QStringList{"WebSiteHost 的值 \"www.rezmo.INVALID.\" 不是主机名或地址",
                           "SignUpHost 的值 \"www.rezmo.invalid\" 不是主机名或地址"}
            << true;
        // 99999 is above the largest TCP port, 65535, so the whole value is refused.
        QTest::newRow("bad port") << GoodWith("WebSiteHost", "WebSiteHost=www.rezmo.test:99999")
                                  << QStringList{"WebSiteHost \"www.rezmo.test:99999\" is not a host name or address"}
                                  << QStringList{"WebSiteHost 的值 \"www.rezmo.test:99999\" 不是主机名或地址"} << true;
        // The key must be exactly ten characters, all of them decimal digits.
        QTest::newRow("AppKey of 9 digits") << GoodWith("AppKey", "AppKey=123456789")
                                            << QStringList{"AppKey \"123456789\" is not 10 decimal digits"}
                                            << QStringList{"AppKey 的值 \"123456789\" 不是10 位十进制数字"} << true;
        QTest::newRow("BrixoAppKey not digits") << GoodWith("BrixoAppKey", "BrixoAppKey=12345abcde")
                                                << QStringList{"BrixoAppKey \"12345abcde\" is not 10 decimal digits"}
                                                << QStringList{"BrixoAppKey 的值 \"12345abcde\" 不是10 位十进制数字"}
                                                << true;
        // The secret is never repeated in what is told. Its characters are the signature's key:
        // upper case would sign with another key, which the service refuses as a wrong password.
        const QStringList secretFault{"AppSecret is not 32 lower-case hexadecimal characters"};
        const QStringList secretLocal{"AppSecret 的值不是32 位小写十六进制字符"};
        // All four secret rows expect the same message, which never contains the value itself.
        QTest::newRow("AppSecret not hex") << GoodWith("AppSecret", "AppSecret=0123456789abcdef0123456789abcdeg")
                                           << secretFault << secretLocal << true;
        QTest::newRow("AppSecret short") << GoodWith("AppSecret", "AppSecret=0123456789abcdef")
                                         << secretFault << secretLocal << true;
        QTest::newRow("AppSecret upper case") << GoodWith("AppSecret", "AppSecret=0123456789ABCDEF0123456789ABCDEF")
                                              << secretFault << secretLocal << true;
        // A single upper-case letter is enough for the secret to be refused.
        QTest::newRow("AppSecret one upper-case letter")
            << GoodWith("AppSecret", "AppSecret=0123456789abcdef0123456789abcdeF") << secretFault << secretLocal << true;
    }

    void reader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, problems);
        QFETCH(QStringList, local);
        QFETCH(bool, found);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("service.ini");
        // A null content column writes no file, which gives the missing-file row.
        if (!content.isNull())
            QVERIFY(Write(path, content));
        const RZServiceConfig c = RZServiceConfig::FromFile(path);
        QCOMPARE(c.problems, problems);
        QCOMPARE(c.localProblems, local);
        // The config is usable exactly when it has no problems.
        QCOMPARE(c.IsUsable(), problems.isEmpty());
        // The path is recorded even when the file is missing or refused, so reports can name it.
        QCOMPARE(c.file, path);
        QCOMPARE(c.found, found);
        const RZServiceConfig placeholders = RZServiceConfig::Placeholders();
        if (problems.isEmpty()) {
            // A good file replaces the placeholder host, and it keeps the secret exactly as
            // written.
            QVERIFY(c.apiHost != placeholders.apiHost);
            QCOMPARE(c.appSecret, QString("0123456789abcdef0123456789abcdef"));
        } else {
            // Reports take the form "service configuration <path>: " followed by the problems
            // joined with "; ".
            QCOMPARE(c.Report(), "service configuration " + path + ": " + problems.join("; "));
            QCOMPARE(c.LocalReport(), "服务配置 " + path + ": " + local.join("; "));
            // In kGood the run 0123456789 appears only in AppSecret, and it also appears in every
            // faulty secret value, so these checks fail if the secret leaks into a report.
            QVERIFY(!c.Report().contains("0123456789"));
            QVERIFY(!c.LocalReport().contains("0123456789"));
        }
        // What is missing or malformed stays a placeholder, which reaches nothing.
        if (problems.join(' ').contains("ApiHost"))
            QCOMPARE(c.apiHost, placeholders.apiHost);
    }

    // A deployment's file is small: a larger one is refused before it is read, however large.
    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sparse");  // grown by a hole rather than by written bytes
        QTest::addColumn<QString>("problem");
        // Exactly 1 MiB is accepted, so the limit includes its own size.
        QTest::newRow("1 MiB") << qint64(1 << 20) << false << "";
        QTest::newRow("1 MiB and a byte") << qint64((1 << 20) + 1) << false << "too large (over 1 MiB)";
        // The size column is ignored for the sparse row, since sizeLimit sets the size to 1 GiB
        // itself.
        QTest::newRow("1 GiB, sparse") << qint64(1) << true << "too large (over 1 MiB)";
    }

    void sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, sparse);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("service.ini");
        QByteArray content = kGood;
        if (sparse) {
            // 1 << 30 is 1 GiB, and it only ever becomes a hole, never written bytes.
            size = qint64(1) << 30;
        } else {
            // A good file, made up to its size by a comment.
            content += ';';
            // The filler makes kGood plus ';', the filler and '\n' add up to exactly size bytes;
            // for 1 MiB that is 1048576 minus the good content and the two added characters. The
            // comment line leaves the file's keys unchanged.
            content += QByteArray(size - content.size() - 1, 'x');
            content += '\n';
        }
        QVERIFY(Write(path, content));
        // Extending the file with resize leaves a hole, so the test never writes 1 GiB and the
        // reader can only refuse the file by checking its size before reading.
        if (sparse)
            QVERIFY(QFile::resize(path, size));
        // Confirms the file really has the intended size before FromFile sees it.
        QCOMPARE(QFileInfo(path).size(), size);
        const RZServiceConfig c = RZServiceConfig::FromFile(path);
        QCOMPARE(c.problems, problem.isEmpty() ? QStringList() : QStringList{problem});
        QCOMPARE(c.localProblems, problem.isEmpty() ? QStringList() : QStringList{"过大 (超过 1 MiB)"});
        // A file refused for its size still counts as found.
        QVERIFY(c.found);
    }

    void unreadableOrNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("local");
        QTest::newRow("no read permission") << "mode 000" << "cannot be read (Permission denied)" << "无法读取";
        QTest::newRow("a folder") << "folder" << "not a file" << "不是文件";
    }

    void unreadableOrNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QFETCH(QString, local);
        // root can read a file whatever its permission bits, so the mode 000 row cannot fail the
        // read and is skipped.
        if (kind == "mode 000" && ::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        const QString path = dir.filePath("service.ini");
        if (kind == "folder") {
            // A folder placed at the file's path exists, so found is true, yet it is reported as
            // not a file.
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(Write(path, kGood));
            // An empty permission set is mode 000.
            QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
        }
        const RZServiceConfig c = RZServiceConfig::FromFile(path);
        QCOMPARE(c.problems, QStringList{problem});
        QCOMPARE(c.localProblems, QStringList{local});
        // Both kinds exist at the path, so found is true even though nothing could be read.
        QVERIFY(c.found);
    }

    // Which file is read: the variable's alone; else beside the program, then under
    // $XDG_CONFIG_HOME (default ~/.config), then under each of $XDG_CONFIG_DIRS (default /etc/xdg).
    void lookup_data()
    {
        QTest::addColumn<QString>("named");       // REZMO_SERVICE_CONFIG, below the case's folder; null: unset
        QTest::addColumn<QString>("configHome");  // XDG_CONFIG_HOME; null: unset, "~" the case's home
        QTest::addColumn<QString>("configDirs");  // XDG_CONFIG_DIRS, ":"-separated, below the case's folder
        QTest::addColumn<QStringList>("present"); // files there, below the case's folder
        QTest::addColumn<QString>("read");        // the file read, below the case's folder; "" none
        QTest::addColumn<QString>("problem");     // "" none

        // All five candidate places, each holding a good file. HOME is pointed at root + "home",
        // so home/.config is the ~/.config used when XDG_CONFIG_HOME is unset or relative.
        const QStringList everywhere{"named.ini", "xdg/rezmo/service.ini", "home/.config/rezmo/service.ini",
                                     "etc1/rezmo/service.ini", "etc2/rezmo/service.ini"};
        QTest::newRow("the variable's file, though others exist")
            << "named.ini" << "xdg" << "etc1:etc2" << everywhere << "named.ini" << "";
        // The variable's file is the only one tried: although the others exist, its absence is
        // reported rather than passed over.
        QTest::newRow("the variable names a missing file: no fallback")
            << "missing.ini" << "xdg" << "etc1:etc2" << everywhere << "missing.ini" << "not found";
        QTest::newRow("XDG_CONFIG_HOME before XDG_CONFIG_DIRS")
            << QString() << "xdg" << "etc1:etc2" << everywhere << "xdg/rezmo/service.ini" << "";
        QTest::newRow("~/.config when XDG_CONFIG_HOME is unset")
            << QString() << QString() << "etc1:etc2" << everywhere << "home/.config/rezmo/service.ini" << "";
        // A relative XDG_CONFIG_HOME is skipped as if it were unset, so ~/.config is used.
        QTest::newRow("a relative XDG_CONFIG_HOME is ignored")
            << QString() << "relative/xdg" << "etc1" << everywhere << "home/.config/rezmo/service.ini" << "";
        // etc0 holds no file, so the first existing file in the listed order, etc2, wins over
        // etc1.
        QTest::newRow("XDG_CONFIG_DIRS in their order")
            << QString() << "xdg" << "etc0:etc2:etc1"
            << QStringList{"etc1/rezmo/service.ini", "etc2/rezmo/service.ini"} << "etc2/rezmo/service.ini" << "";
        // Only the beginning of the message is compared here; lookup checks the whole list of
        // paths separately.
        QTest::newRow("none anywhere") << QString() << "xdg" << "etc1:etc2" << QStringList() << ""
                                       << "not found; looked for ";
        // Found is what is read, good or not: a faulty file is told, not passed over.
        QTest::newRow("a faulty file is the one read")
            << QString() << "xdg" << "etc1" << QStringList{"xdg/rezmo/service.ini:", "etc1/rezmo/service.ini"}
            << "xdg/rezmo/service.ini" << "empty";
    }

    void lookup()
    {
        QFETCH(QString, named);
        QFETCH(QString, configHome);
        QFETCH(QString, configDirs);
        QFETCH(QStringList, present);
        QFETCH(QString, read);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path() + "/";
        // A trailing ':' on an entry marks a file written empty; chop removes that marker before
        // the path is used.
        for (QString file : present) {
            const bool empty = file.endsWith(':');
            file.chop(empty ? 1 : 0);
            QVERIFY(Write(root + file, empty ? QByteArray("") : kGood));
        }
        Environment env;
        env.Set("HOME", root + "home");
        // A null named column unsets the variable, so the search path is used.
        env.Set("REZMO_SERVICE_CONFIG", named.isNull() ? QString() : root + named);
        // A relative value is passed through unchanged, so the reader sees a relative path; a null
        // value stays null, which unsets the variable.
        env.Set("XDG_CONFIG_HOME", configHome.isNull() || configHome.startsWith("relative") ? configHome
                                                                                           : root + configHome);
        // Each configDirs entry is made absolute under root, in the same order, and is used again
        // below to build the expected message.
        QStringList dirs;
        for (const QString& d : configDirs.split(':'))
            dirs << root + d;
        env.Set("XDG_CONFIG_DIRS", dirs.join(':'));

        const RZServiceConfig c = RZServiceConfig::Load();
        // An empty read column means no file was picked, and then c.file must be a null QString.
        QCOMPARE(c.file, read.isEmpty() ? QString() : root + read);
        if (problem.isEmpty()) {
            QCOMPARE(c.problems, QStringList());
        } else {
            QCOMPARE(c.problems.size(), 1);
            // startsWith, because a not-found message goes on to list the paths it tried.
            QVERIFY2(c.problems.first().startsWith(problem), qPrintable(c.problems.first()));
        }
        // The program's folder comes first, then XDG_CONFIG_HOME and then each XDG_CONFIG_DIRS
        // entry; in the row that reaches this line, configHome is "xdg".
        if (problem.startsWith("not found; looked for")) {
            // Told in the order they were looked for, the program's folder first.
            QStringList expected{QCoreApplication::applicationDirPath() + "/service.ini",
                                 root + configHome + "/rezmo/service.ini"};
            for (const QString& d : dirs)
                expected << d + "/rezmo/service.ini";
            QCOMPARE(c.problems.first(), "not found; looked for " + expected.join(", "));
            QCOMPARE(c.localProblems, QStringList{"未找到; 查找过 " + expected.join(", ")});
        }
    }

    void searchPathDefaults()
    {
        Environment env;
        env.Set("REZMO_SERVICE_CONFIG", QString());
        env.Set("HOME", "/home/someone");
        // An empty XDG_CONFIG_HOME is treated as unset, giving ~/.config under HOME.
        env.Set("XDG_CONFIG_HOME", "");
        // An empty XDG_CONFIG_DIRS falls back to /etc/xdg.
        env.Set("XDG_CONFIG_DIRS", "");
        QCOMPARE(RZServiceConfig::SearchPath(),
                 QStringList({QCoreApplication::applicationDirPath() + "/service.ini",
                              "/home/someone/.config/rezmo/service.ini", "/etc/xdg/rezmo/service.ini"}));
        // The relative entry is dropped, and "/opt/b/" yields a path without a doubled slash;
        // mid(2) skips the program folder and the config home.
        env.Set("XDG_CONFIG_DIRS", "relative:/opt/a:/opt/b/");
        QCOMPARE(RZServiceConfig::SearchPath().mid(2),
                 QStringList({"/opt/a/rezmo/service.ini", "/opt/b/rezmo/service.ini"}));
        env.Set("REZMO_SERVICE_CONFIG", "/srv/rezmo.ini");
        // When the variable is set it is the whole search path, without even the program's folder.
        QCOMPARE(RZServiceConfig::SearchPath(), QStringList{"/srv/rezmo.ini"});
    }
};

RZ_TEST_MAIN(TestServiceConfig)
#include "test_serviceconfig.moc"
