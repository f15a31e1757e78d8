// The request layer tells a watcher (the checking test build's) of every request prepared on the
// GUI thread, and of none made on another thread.
#include "RZHttpMgr.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <thread>

namespace {
std::vector<std::string> watched;
void Note(const std::string& url) { watched.push_back(url); }
}  // namespace

class TestGuiThreadWatch : public ServiceTest {
    Q_OBJECT

public:
    TestGuiThreadWatch()
        : ServiceTest(NobodySignedIn)
    {
    }

private slots:
    void cleanup()
    {
        RZRequest::WatchGuiThread(nullptr);
        watched.clear();
    }

    void toldOfGuiThreadRequestsOnly()
    {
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
};

RZ_TEST_MAIN(TestGuiThreadWatch)
#include "test_guithreadwatch.moc"
