/*
 * Decides from the environment whether a D-Bus session bus can be reached. When none can, it
 * points the bus address at a path that cannot exist so nothing tries to launch one.
 */
#include "RZSessionBus.h"

#include <QByteArray>
#include <QtGlobal>
#include <sys/stat.h>

namespace {
// A path below a file, which no socket can ever have.
constexpr char kNoBusAddress[] = "unix:path=/dev/null/no-session-bus";
}  // namespace

// Without an address, the bus counts only when $XDG_RUNTIME_DIR/bus exists and is a socket.
bool RZSessionBus::Reachable()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return !address.startsWith("autolaunch:") && address != kNoBusAddress;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

void RZSessionBus::KeepFromAutolaunch()
{
    // Once the sentinel is set, Reachable returns false, so repeated calls change nothing.
    if (!Reachable())
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress);
}
