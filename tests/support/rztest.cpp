#include "rztest.h"

#include "RZRequest.h"

#include <QThread>

namespace {
// Only the GUI thread touches these.
int ownRequests = 0;
int deliveryDepth = 0;  // how deep it is in delivering events
}  // namespace

rztest::OwnRequests::OwnRequests() { ++ownRequests; }
rztest::OwnRequests::~OwnRequests() { --ownRequests; }

namespace {
void FailGuiThreadRequest(const std::string& url)
{
    if (ownRequests > 0 || (deliveryDepth == 0 && QApplication::allWidgets().isEmpty()))
        return;
    const QByteArray text = "a service request on the GUI thread " +
                            QByteArray(deliveryDepth > 0 ? "(from an event)" : "(called by the test function)") +
                            ": " + QByteArray::fromStdString(url);
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        qFatal("%s", text.constData());
}

// A call that waits while another one waits: the outer one cannot come back before it, and their
// limits add up.
void FailNestedWait()
{
    const char text[] = "a window's call waits inside another's wait";
    if (QTest::currentTestFunction())
        QTest::qFail(text, __FILE__, __LINE__);
    else
        qFatal("%s", text);
}
}  // namespace

rztest::CheckedApplication::CheckedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    RZRequest::WatchGuiThread(&FailGuiThreadRequest);
    RZRequest::WatchNestedWait(&FailNestedWait);
}

rztest::CheckedApplication::~CheckedApplication()
{
    RZRequest::WatchNestedWait(nullptr);
    RZRequest::WatchGuiThread(nullptr);
}

bool rztest::CheckedApplication::notify(QObject* receiver, QEvent* event)
{
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    ++deliveryDepth;
    struct Leave {
        ~Leave() { --deliveryDepth; }
    } leave;
    return QApplication::notify(receiver, event);
}

#include "RZHelpers.h"

#include <QFile>
#include <QTemporaryFile>
#include <QXmlStreamReader>

namespace {
// Arguments that pick the loggers or their formats themselves.
bool ChoosesOutput(const QStringList& arguments)
{
    static const QStringList formats = {"-o", "-txt", "-csv", "-xml", "-lightxml", "-junitxml", "-teamcity", "-tap"};
    for (const QString& argument : arguments)
        if (formats.contains(argument))
            return true;
    return false;
}

// Whether the XML log records a skip of initTestCase.
bool InitSkipped(QFile& log)
{
    QXmlStreamReader xml(&log);
    bool inInit = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("TestFunction"))
            inInit = xml.attributes().value("name") == QLatin1String("initTestCase");
        else if (xml.isEndElement() && xml.name() == QLatin1String("TestFunction"))
            inInit = false;
        else if (inInit && xml.isStartElement() && xml.name() == QLatin1String("Incident") &&
                 xml.attributes().value("type") == QLatin1String("skip"))
            return true;
    }
    return false;
}
}  // namespace

namespace rztest {

// Locally administered, so no network card has it.
const QString kMachineCode = QStringLiteral("02:52:5A:00:00:01");

int Exec(QObject* test, const QStringList& arguments)
{
    SetMacAddrForTests(kMachineCode);
    QTemporaryFile log;
    // QtTest reads "name,format": a comma in the folder's name would split it.
    if (ChoosesOutput(arguments) || !log.open() || log.fileName().contains(','))
        return QTest::qExec(test, arguments);
    // The usual text on standard output, and beside it a log that tells a skip of the whole run.
    const int failed = QTest::qExec(test, QStringList(arguments) << "-o" << "-,txt" << "-o" << log.fileName() + ",xml");
    log.seek(0);
    return failed == 0 && InitSkipped(log) ? kSkippedExit : failed;
}

int Exec(QObject* test, int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return Exec(test, arguments);
}

}  // namespace rztest
