#include "rztest.h"

namespace {
// Only the GUI thread touches these.
int ownRequests = 0;
[[maybe_unused]] int deliveryDepth = 0;  // how deep it is in delivering events
}  // namespace

rztest::OwnRequests::OwnRequests() { ++ownRequests; }
rztest::OwnRequests::~OwnRequests() { --ownRequests; }

#ifdef REZMO_CHECK_GUI_REQUESTS
#include "RZRequest.h"

#include <QThread>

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
}  // namespace

rztest::CheckedApplication::CheckedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    RZRequest::WatchGuiThread(&FailGuiThreadRequest);
}

rztest::CheckedApplication::~CheckedApplication()
{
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
#endif
