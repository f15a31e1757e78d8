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

// Whether the XML log shows a run that checked nothing: initTestCase skipped, or every case
// of the other functions did (set-up and tear-down are no check of their own).
bool CheckedNothing(QFile& log)
{
    QXmlStreamReader xml(&log);
    QString name;
    bool skipped = false;
    bool ran = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("TestFunction")) {
            name = xml.attributes().value("name").toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("TestFunction")) {
            name.clear();
        } else if (!name.isEmpty() && xml.isStartElement() && xml.name() == QLatin1String("Incident")) {
            const bool skip = xml.attributes().value("type") == QLatin1String("skip");
            if (name == QLatin1String("initTestCase")) {
                if (skip)
                    return true;
            } else if (name != QLatin1String("cleanupTestCase")) {
                skipped = skipped || skip;
                ran = ran || !skip;
            }
        }
    }
    return skipped && !ran;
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
    return failed == 0 && CheckedNothing(log) ? kSkippedExit : failed;
}

int Exec(QObject* test, int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return Exec(test, arguments);
}

}  // namespace rztest
