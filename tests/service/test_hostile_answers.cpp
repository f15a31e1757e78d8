// A hostile or broken service against the request families: whatever it answers, each request
// ends with a clear result, in bounded time and memory, and the process goes on.
#include "CRZDataMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <climits>
#include <future>
#include <sys/resource.h>

using rzdev::Fault;
using rzresult::kNoAnswer;
using rzresult::kOk;

namespace {

// The limit a row expects to end it, and one far beyond the bound, so the time tells which
// limit ended the request.
constexpr int kShortSecs = 2;
constexpr int kLongSecs = 60;
constexpr int kSlackMs = 20000;  // start-up, scheduling on a loaded machine, the instrumented build
constexpr qint64 kMiB = 1 << 20;

enum Family { Quota, ServerTime, Listing, Profile, Avatar, ProxyTest };
enum Thread { GuiThread, PoolThread };

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Nested(int depth, char open, char close)
{
    return std::string(size_t(depth), open) + std::string(size_t(depth), close);
}

std::string NestedObjects(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "{\"a\":";
    return s + "0" + std::string(size_t(depth), '}');
}

Fault Sized(qint64 bytes)
{
    Fault f = Fault::after(Fault::Size, quint64(bytes));
    f.body = R"({"err_code":0,"data":{"used":"7","total":"9"}})";
    return f;
}

}  // namespace

class TestHostileAnswers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void limitsComeFromTheConfiguration();

private:
    // The request of a family; kOk when it read a usable answer, else its failure code.
    int Run(Family family);

    TestService service;
    QTcpServer silentProxy;
    std::string endpointOf(Family family) const;
};

void TestHostileAnswers::initTestCase()
{
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    QCOMPARE(SignedIn::signIn(service), 0);
    QVERIFY(silentProxy.listen(QHostAddress::LocalHost, 0));
}

void TestHostileAnswers::init()
{
    service->clearFaults();
    service->releaseGate();
    service->clearLog();
    RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Rezmo);
}

std::string TestHostileAnswers::endpointOf(Family family) const
{
    switch (family) {
    case Quota: return "file/get_quota";
    case ServerTime: return rzdev::endpoint::ServerTime;
    case Listing: return "dir/getlist";
    case Profile: return rzdev::endpoint::BrixoProfile;
    case Avatar: return rzdev::endpoint::Avatar;
    case ProxyTest: return {};  // the proxy itself is what stays silent
    }
    return {};
}

int TestHostileAnswers::Run(Family family)
{
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    switch (family) {
    case Quota: {
        qint64 used = 0, total = 0;
        const int result = http->GetSpaceInfo(used, total);
        return result == kOk && used == 7 && total == 9 ? kOk : result == kOk ? -1 : result;
    }
    case ServerTime: {
        int time = 0;
        return http->GetServerTime(time);
    }
    case Listing: {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        return model->LoadServerFileMap() == 1 ? kOk : kNoAnswer;
    }
    case Profile: {
        RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Brixo);
        BrixoInfo info;
        http->GetBrixoInfo(service.account(), service.password(), info);
        return info.screen_name.isEmpty() ? kNoAnswer : kOk;
    }
    case Avatar: {
        QString path = service.localDir() + "/photo.JPEG";
        QFile::remove(path);
        http->GetUserPicFile(QString::fromStdString(service->storageBaseUrl()) + "/avatar/" + service.uid() + ".jpg",
                             path);
        return QFile::exists(path) ? kOk : kNoAnswer;
    }
    case ProxyTest:
        // A proxy that takes the connection and never answers.
        return http->TestProxy("http://api.rezmo.test/?a=report", "127.0.0.1", QString::number(silentProxy.serverPort()),
                               {}, {});
    }
    return -1;
}

void TestHostileAnswers::answers_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("thread");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("maxMs");
    QTest::addColumn<int>("maxGrowthMiB");

    const Fault fine = Fault::raw(R"({"err_code":0,"data":{"used":"7","total":"9"}})");
    Fault none = Fault::of(Fault::EmptyBody);
    none.skip = INT_MAX;  // never reached: the stand-in answers as itself
    const int quick = kSlackMs;
    const int limited = kShortSecs * 1000 + kSlackMs;

    // Nesting past the parser's limit, as arrays and as objects, for every reader.
    for (const auto& [name, family] : {std::pair{"quota", Quota}, {"server time", ServerTime}, {"listing", Listing},
                                       {"profile", Profile}}) {
        QTest::addRow("%s: 1000 nested arrays", name)
            << int(family) << Fault::raw(Nested(1000, '[', ']')) << int(GuiThread) << kNoAnswer << quick << 16;
        QTest::addRow("%s: 100000 nested objects", name)
            << int(family) << Fault::raw(NestedObjects(100000)) << int(GuiThread) << kNoAnswer << quick << 64;
    }
    QTest::newRow("quota: a well-formed answer") << int(Quota) << fine << int(GuiThread) << kOk << quick << 16;
    QTest::newRow("quota: blanks after the document")
        << int(Quota) << Fault::raw(fine.body + "  \r\n\t ") << int(GuiThread) << kOk << quick << 16;
    QTest::newRow("quota: garbage after the document")
        << int(Quota) << Fault::raw(fine.body + " trailing") << int(GuiThread) << kNoAnswer << quick << 16;
    QTest::newRow("quota: a second document")
        << int(Quota) << Fault::raw(fine.body + R"({"err_code":5})") << int(GuiThread) << kNoAnswer << quick << 16;
    QTest::newRow("quota: raw binary")
        << int(Quota) << Fault::raw(std::string("\x00\xff\xfe{\x01", 5)) << int(GuiThread) << kNoAnswer << quick << 16;

    // Size: an answer at the cap reads, one byte past it does not, a huge one is cut short.
    QTest::newRow("quota: answer of 4 MiB") << int(Quota) << Sized(4 * kMiB) << int(GuiThread) << kOk << quick << 64;
    QTest::newRow("quota: answer of 4 MiB + 1")
        << int(Quota) << Sized(4 * kMiB + 1) << int(GuiThread) << kNoAnswer << quick << 64;
    QTest::newRow("quota: 300 MB of blanks") << int(Quota) << Sized(300 * kMiB) << int(GuiThread) << kNoAnswer << quick << 64;
    QTest::newRow("avatar: 300 MB picture") << int(Avatar) << Sized(300 * kMiB) << int(GuiThread) << kNoAnswer << quick << 64;
    QTest::newRow("avatar: the real picture") << int(Avatar) << none << int(GuiThread) << kOk << quick << 16;

    // Time: a silent service ends at the stall limit on a pool thread, at the overall limit on
    // the GUI thread (which comes first here), also after part of an answer.
    QTest::newRow("listing: stall, pool thread")
        << int(Listing) << Fault::of(Fault::Stall) << int(PoolThread) << kNoAnswer << limited << 16;
    QTest::newRow("quota: stall after 100 bytes, pool thread")
        << int(Quota) << Fault::after(Fault::StallAfterBytes, 100) << int(PoolThread) << kNoAnswer << limited << 16;
    for (const auto& [name, family] : {std::pair{"quota", Quota}, {"server time", ServerTime},
                                       {"profile", Profile}, {"avatar", Avatar}, {"proxy test", ProxyTest}})
        QTest::addRow("%s: stall, GUI thread", name)
            << int(family) << Fault::of(Fault::Stall) << int(GuiThread) << kNoAnswer << limited << 16;
}

void TestHostileAnswers::answers()
{
    QFETCH(int, family);
    QFETCH(Fault, fault);
    QFETCH(int, thread);
    QFETCH(int, result);
    QFETCH(int, maxMs);
    QFETCH(int, maxGrowthMiB);
    const Family which = Family(family);
    const std::string endpoint = endpointOf(which);
    if (!endpoint.empty())
        service->setFault(endpoint, fault);
    // Only the limit under test is short: the stall limit on a pool thread, the overall limit
    // on the GUI thread.
    RZServiceConfig config = RZServiceConfig::Current();
    config.stallTimeout = thread == PoolThread ? kShortSecs : kLongSecs;
    config.guiRequestTimeout = thread == GuiThread ? kShortSecs : kLongSecs;
    RZServiceConfig::SetCurrent(config);

    const long before = peakRssKiB();
    QElapsedTimer clock;
    clock.start();
    int got = -1;
    if (thread == PoolThread)
        got = std::async(std::launch::async, [&] { return Run(which); }).get();
    else
        got = Run(which);
    const qint64 took = clock.elapsed();
    service->releaseGate();  // lets the stand-in's held answer go

    QCOMPARE(got, result);
    QVERIFY2(took < maxMs, qPrintable(QString("took %1 ms").arg(took)));
    const long grewMiB = (peakRssKiB() - before) / 1024;
    QVERIFY2(grewMiB < maxGrowthMiB, qPrintable(QString("peak memory grew by %1 MiB").arg(grewMiB)));
    if (!endpoint.empty())
        QVERIFY(service->requestCount(endpoint) >= 1);
}

void TestHostileAnswers::limitsComeFromTheConfiguration()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("service.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Service]\nConnectTimeout=7\nStallTimeout=11\nGuiRequestTimeout=13\n");
    file.close();
    const RZServiceConfig set = RZServiceConfig::FromFile(path);
    QCOMPARE(set.connectTimeout, 7);
    QCOMPARE(set.stallTimeout, 11);
    QCOMPARE(set.guiRequestTimeout, 13);

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Service]\nConnectTimeout=0\nStallTimeout=never\n");
    file.close();
    const RZServiceConfig defaults = RZServiceConfig::FromFile(path);
    QCOMPARE(defaults.connectTimeout, RZServiceConfig::kDefaultConnectTimeoutSecs);
    QCOMPARE(defaults.stallTimeout, RZServiceConfig::kDefaultStallTimeoutSecs);
    QCOMPARE(defaults.guiRequestTimeout, RZServiceConfig::kDefaultGuiRequestTimeoutSecs);
}

RZ_TEST_MAIN(TestHostileAnswers)
#include "test_hostile_answers.moc"
