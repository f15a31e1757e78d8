#pragma once
// Parts of a real desktop for tests on a private X server (XvfbServer): a system tray (trayer)
// and a window manager (openbox), both from Debian's packages, and what a test asks the X server
// about them. Start them after XvfbServer::Start and before the application object.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <sys/types.h>

// A desktop program run on the test's display until the object goes.
class XDesktopProgram {
public:
    XDesktopProgram() = default;
    ~XDesktopProgram();
    XDesktopProgram(const XDesktopProgram&) = delete;
    XDesktopProgram& operator=(const XDesktopProgram&) = delete;

    // Starts the tray; true once it owns the system tray selection of screen 0.
    bool StartTray();
    // Starts the window manager; true once it puts a newly mapped window into a frame.
    bool StartWindowManager();
    bool IsRunning() const { return pid > 0; }
    // Why the last start failed, for the test's message.
    QString Error() const { return error; }

private:
    bool Start(const QString& program, const QStringList& args, bool (*ready)());
    void Stop();

    pid_t pid = -1;
    QString error;
};

namespace XDesktop {
// Whether some client owns the system tray selection of screen 0.
bool TrayOwned();
// Whether a window manager has set _NET_SUPPORTING_WM_CHECK on the root window.
bool WindowManagerRunning();
// Whether a window manager runs and frames a window mapped now.
bool WindowManagerManages();
// Whether the tray holds a mapped window of the X client whose resource ids start at
// `clientBase` (see ClientBase): the tray has embedded that client's icon.
bool TrayEmbedsWindowOf(uint32_t clientBase);
// The resource id base of this process's Qt connection to the X server (0 off xcb).
uint32_t OwnClientBase();
// Whether the top-level window `upper` stands above `lower` in the screen's stacking order
// (both children of the root window, as without a window manager); false when either is not.
bool StackedAbove(uint32_t upper, uint32_t lower);
}  // namespace XDesktop
