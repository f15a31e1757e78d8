#include "RZUnixSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pairFds[2] = {-1, -1};  // [0] written by the handler, [1] read on the GUI thread
// Any thread may run the handler; a lock-free atomic is safe to use in it.
std::atomic<bool> ending{false};
static_assert(std::atomic<bool>::is_always_lock_free);
RZUnixSignals* instance = nullptr;

// Only async-signal-safe calls. A signal after the first does nothing: leaving here would leave
// the running downloads' partial files behind.
extern "C" void OnSignal(int signalNumber)
{
    if (ending.exchange(true))
        return;
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pairFds[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

RZUnixSignals::RZUnixSignals(QObject* parent)
    : QObject(parent)
{
    notifier = new QSocketNotifier(pairFds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &RZUnixSignals::ReadByte);
}

bool RZUnixSignals::SetHandlers()
{
    // One pair for the process: the handlers stay in place with it.
    if (pairFds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pairFds) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time in a thread: the second of two signals sent together sees the mark.
    for (int number : kEndingSignals)
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (int number : kEndingSignals)
        sigaction(number, &action, nullptr);
    return true;
}

RZUnixSignals* RZUnixSignals::Install()
{
    if (instance)
        return instance;
    if (!SetHandlers())
        return nullptr;
    instance = new RZUnixSignals(QCoreApplication::instance());
    return instance;
}

RZUnixSignals::~RZUnixSignals()
{
    instance = nullptr;
}

RZUnixSignals* RZUnixSignals::Instance()
{
    return instance;
}

void RZUnixSignals::ShutdownBegun()
{
    ending = true;
}

void RZUnixSignals::ReadByte()
{
    char byte = 0;
    if (::read(pairFds[1], &byte, 1) != 1)
        return;
    emit Received(int(byte));
}
