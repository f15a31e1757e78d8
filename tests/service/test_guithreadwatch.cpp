// The request layer tells a watcher (the tests' application's) of every request prepared on the
// GUI thread, and of none made on another thread; the tests' application fails the test for the
// client's own. Those cases run this executable again as a child in the mode they name; the
// child's checks are in InChild.
#include "RZHttpMgr.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace {
std::vector<std::string> watched;
RZRequest::GuiThreadWatch kitWatch = nullptr;  // the test kit's check, set aside during a case
void Note(const std::string& url) { watched.push_back(url); }

const char kChildArg[] = "--child-mode";
const int kWaitMs = 60000;
QString mode;

int AskTime()
{
    int time = 0;
    return RZHttpMgr::InitInstance()->GetServerTime(time);
}
}  // namespace

// Runs in the child: one request, made as the mode says.
class InChild : public ServiceTest {
    Q_OBJECT

public:
    InChild()
        : ServiceTest(NobodySignedIn)
    {
    }

private slots:
    void request()
    {
        int result = -1;
        if (mode == "from the test function") {
            result = AskTime();
        } else if (mode == "while a widget lives" || mode == "own, while a widget lives") {
            QWidget widget;
            if (mode.startsWith("own")) {
                rztest::OwnRequests own;
                result = AskTime();
            } else {
                result = AskTime();
            }
        } else if (mode == "from a timer" || mode == "off the GUI thread, from a timer") {
            const bool off = mode.startsWith("off");
            QTimer::singleShot(0, [&result, off] {
                if (!off) {
                    result = AskTime();
                    return;
                }
                std::thread other([&result] { result = AskTime(); });
                other.join();
            });
            QTRY_VERIFY(result != -1);
        }
        QCOMPARE(result, int(rzresult::kOk));
    }
};

class TestGuiThreadWatch : public ServiceTest {
    Q_OBJECT

public:
    TestGuiThreadWatch()
        : ServiceTest(NobodySignedIn)
    {
    }

private slots:
    // The test kit's own check is put back after each case, so later cases still run checked.
    void init() { kitWatch = RZRequest::WatchGuiThread(nullptr); }
    void cleanup()
    {
        RZRequest::WatchGuiThread(kitWatch);
        watched.clear();
    }

    void toldOfGuiThreadRequestsOnly()
    {
        QVERIFY(kitWatch);  // the test kit watches every test
        RZRequest::WatchGuiThread(&Note);
        int result = -1;
        std::thread other([&] {
            int time = 0;
            result = RZHttpMgr::InitInstance()->GetServerTime(time);
        });
        other.join();
        QCOMPARE(result, int(rzresult::kOk));
        QVERIFY(watched.empty());

        int time = 0;
        QCOMPARE(RZHttpMgr::InitInstance()->GetServerTime(time), int(rzresult::kOk));
        QCOMPARE(watched.size(), size_t(1));
        QVERIFY(QByteArray::fromStdString(watched.front()).endsWith("/?a=get_now_time"));

        RZRequest::WatchGuiThread(nullptr);
        QCOMPARE(RZHttpMgr::InitInstance()->GetServerTime(time), int(rzresult::kOk));
        QCOMPARE(watched.size(), size_t(1));
    }

    void failsTheClientsRequests_data()
    {
        QTest::addColumn<QString>("childMode");
        QTest::addColumn<QByteArray>("failure");  // empty: the child passes
        const QByteArray prefix = "a service request on the GUI thread ";
        QTest::newRow("from a timer") << "from a timer" << prefix + "(from an event): ";
        QTest::newRow("while a widget lives") << "while a widget lives" << prefix + "(called by the test function): ";
        // The test's own set-up, and the service tests, which have no widgets.
        QTest::newRow("own, while a widget lives") << "own, while a widget lives" << QByteArray();
        QTest::newRow("from the test function") << "from the test function" << QByteArray();
        QTest::newRow("off the GUI thread, from a timer") << "off the GUI thread, from a timer" << QByteArray();
    }

    void failsTheClientsRequests()
    {
        QFETCH(QString, childMode);
        QFETCH(QByteArray, failure);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList{kChildArg, childMode});
        QVERIFY(child.waitForFinished(kWaitMs));
        const QByteArray said = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, said.constData());
        QVERIFY2(child.exitCode() == (failure.isEmpty() ? 0 : 1), said.constData());
        QVERIFY2(failure.isEmpty() ? !said.contains("GUI thread")
                                   : said.contains("FAIL!  : InChild::request() " + failure + "http"),
                 said.constData());
    }
};

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    rztest::CheckedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 2 && qstrcmp(argv[1], kChildArg) == 0) {
        mode = QString::fromLocal8Bit(argv[2]);
        InChild checks;
        return rztest::Exec(&checks, QStringList{QCoreApplication::applicationFilePath()});
    }
    TestGuiThreadWatch test;
    return rztest::Exec(&test, argc, argv);
}
#include "test_guithreadwatch.moc"
