/*
 * Asks the X server about the tray and the window manager over short-lived xcb connections, and
 * runs trayer or openbox as child processes until they pass one of those checks. Each XDesktop
 * query opens its own XQuery, whose constructor finds the root window of the default screen. When
 * that connection fails or the screen is missing, Ok() is false and the queries that use it answer
 * false. XDesktopProgram::Start forks and execs the program, then polls a readiness function such
 * as TrayOwned or WindowManagerManages until it holds, the child exits or kStartMs passes. Stop,
 * also run by the destructor, sends SIGTERM and reaps the child.
 */
#include "XDesktop.h"

#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
// A loaded machine may take a while to start a GTK program; this bounds only a hang.
const int kStartMs = 20000;
// Pause between checks: kStartMs gives at most 1000 checks per attempt, and kProbeMs gives 50.
const int kPollMs = 20;
// Counts only starts whose program exits before it is ready; one still running but not ready after
// kStartMs is not started again.
const int kStartAttempts = 3;
// How long one check waits for the window manager to frame its probe window.
const int kProbeMs = 1000;

// xcb replies are malloc'd and are released with free when the ReplyPtr leaves scope; a failed
// request gives a null reply, which every caller tests.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> Own(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// One short-lived connection per question, so nothing here shares state with Qt's.
class XQuery {
public:
    // xcb_connect uses the display named by DISPLAY and writes that display's default screen
    // number into screenNumber.
    XQuery()
        : conn(xcb_connect(nullptr, &screenNumber))
    {
        // On a failed connection root stays XCB_NONE, so Ok() is false.
        if (xcb_connection_has_error(conn))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        // Steps to the screen the connection named; when rem runs out first, that screen does not
        // exist and root stays unset.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (it.rem)
            root = it.data->root;
    }
    ~XQuery() { xcb_disconnect(conn); }
    XQuery(const XQuery&) = delete;
    XQuery& operator=(const XQuery&) = delete;

    bool Ok() const { return root != XCB_NONE; }
    xcb_window_t Root() const { return root; }
    // The bits of a resource id that a client picks itself; the remaining bits are fixed per
    // client, which TrayEmbedsWindowOf relies on.
    uint32_t IdMask() const { return xcb_get_setup(conn)->resource_id_mask; }

    // only_if_exists is 0, so the server creates the atom if it has none yet; XCB_NONE comes back
    // only when the request fails.
    xcb_atom_t Atom(const char* name)
    {
        auto reply = Own(xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }

    xcb_window_t SelectionOwner(const char* selection)
    {
        const xcb_atom_t atom = Atom(selection);
        // Without an atom there is no owner to ask about.
        if (atom == XCB_NONE)
            return XCB_NONE;
        auto reply = Own(xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom), nullptr));
        return reply ? reply->owner : xcb_window_t(XCB_NONE);
    }

    // Reads at most one 32-bit item of type WINDOW; a missing property comes back with type None
    // and no value, so the answer is false.
    bool HasWindowProperty(xcb_window_t window, const char* name)
    {
        const xcb_atom_t atom = Atom(name);
        auto reply = Own(xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
        return reply && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply.get()) >= 4;
    }

    // For a parent, the server lists its children bottom of the stack first; the list is empty
    // when the window is gone or the query fails.
    std::vector<xcb_window_t> Children(xcb_window_t window)
    {
        auto reply = Own(xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr));
        if (!reply)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(reply.get());
        return std::vector<xcb_window_t>(first, first + xcb_query_tree_children_length(reply.get()));
    }

    // XCB_NONE when the query fails.
    xcb_window_t Parent(xcb_window_t window)
    {
        auto reply = Own(xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr));
        return reply ? reply->parent : xcb_window_t(XCB_NONE);
    }

    // A small top-level window of this connection, mapped; it goes with the connection.
    xcb_window_t MapProbeWindow()
    {
        // No override-redirect is set, so a running window manager gets the map request and may
        // reparent the window into a frame.
        const xcb_window_t window = xcb_generate_id(conn);
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(conn, window);
        xcb_flush(conn);
        return window;
    }

    // Only VIEWABLE counts: a mapped window below an unmapped ancestor is UNVIEWABLE, so an icon
    // the tray has hidden does not count.
    bool Viewable(xcb_window_t window)
    {
        auto reply = Own(xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

private:
    // Declared before conn, so this 0 is set before xcb_connect writes the real number into it.
    int screenNumber = 0;
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = XCB_NONE;
};

// Screen 0's selection only; a tray on another screen is not seen.
const char kTraySelection[] = "_NET_SYSTEM_TRAY_S0";
}  // namespace

namespace XDesktop {

// False as well when no X server can be reached.
bool TrayOwned()
{
    XQuery x;
    return x.Ok() && x.SelectionOwner(kTraySelection) != XCB_NONE;
}

// Only checks that the property holds a window id; the window it names is not looked at.
bool WindowManagerRunning()
{
    XQuery x;
    return x.Ok() && x.HasWindowProperty(x.Root(), "_NET_SUPPORTING_WM_CHECK");
}

bool WindowManagerManages()
{
    // The announcement goes up before openbox has read its theme and menus; until it has, a
    // window's map request waits, and a test's window would not show within its wait.
    if (!WindowManagerRunning())
        return false;
    XQuery x;
    if (!x.Ok())
        return false;
    const xcb_window_t probe = x.MapProbeWindow();
    // Up to kProbeMs / kPollMs = 50 checks; once the window manager frames the probe, its parent
    // is the frame and no longer the root.
    for (int waited = 0; waited < kProbeMs; waited += kPollMs) {
        const xcb_window_t parent = x.Parent(probe);
        if (parent != XCB_NONE && parent != x.Root())
            return true;  // put into a frame
        // poll with no descriptors is a plain sleep of kPollMs milliseconds.
        poll(nullptr, 0, kPollMs);
    }
    // Not framed within about a second; Start keeps calling this check until its own kStartMs runs
    // out.
    return false;
}

// A clientBase of 0, which OwnClientBase gives off xcb, matches nothing.
bool TrayEmbedsWindowOf(uint32_t clientBase)
{
    XQuery x;
    if (!x.Ok() || clientBase == 0)
        return false;
    const xcb_window_t owner = x.SelectionOwner(kTraySelection);
    if (owner == XCB_NONE)
        return false;
    // Windows of one client share the bits above the id mask.
    const uint32_t clientBits = ~x.IdMask();
    // Example: an id mask of 0x001FFFFF gives clientBits 0xFFE00000, and an owner window
    // 0x00A00003 then gives trayClient 0x00A00000.
    const uint32_t trayClient = owner & clientBits;
    // Walk the whole tree: a window manager may have put the tray's own window into a frame.
    std::vector<std::pair<xcb_window_t, bool>> pending{{x.Root(), false}};
    while (!pending.empty()) {
        // Depth-first walk with an explicit stack; insideTray marks a window that belongs to the
        // tray client or lies below one.
        const auto [window, insideTray] = pending.back();
        pending.pop_back();
        for (xcb_window_t child : x.Children(window)) {
            // A match needs a viewable window of the asked client below a window of the tray
            // client; that client's windows anywhere else do not count.
            if (insideTray && (child & clientBits) == clientBase && x.Viewable(child))
                return true;
            // Once insideTray is true it stays true for every descendant, so an icon nested inside
            // a window the tray made still counts.
            pending.push_back({child, insideTray || (child & clientBits) == trayClient});
        }
    }
    return false;
}

// The base that Qt's own connection got from the server; TrayEmbedsWindowOf compares it with
// window ids through their high bits.
uint32_t OwnClientBase()
{
    // With no QGuiApplication, or on a platform other than xcb, there is no X11 interface and the
    // answer is 0.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return 0;
    return xcb_get_setup(x11->connection())->resource_id_base;
}

bool StackedAbove(uint32_t upper, uint32_t lower)
{
    XQuery x;
    if (!x.Ok())
        return false;
    // The root's children come bottom first.
    const std::vector<xcb_window_t> stack = x.Children(x.Root());
    const auto up = std::find(stack.begin(), stack.end(), upper);
    const auto low = std::find(stack.begin(), stack.end(), lower);
    // Indexes grow toward the top, so upper is above lower when its iterator comes later; a window
    // that is not a direct child of the root, such as one a window manager framed, gives false.
    return up != stack.end() && low != stack.end() && up > low;
}

}  // namespace XDesktop

// Ready once TrayOwned holds, that is, once the tray owns the screen 0 tray selection.
bool XDesktopProgram::StartTray()
{
    return Start(QStringLiteral("trayer"),
                 {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
                  "--SetDockType", "true", "--SetPartialStrut", "true"},
                 &XDesktop::TrayOwned);
}

bool XDesktopProgram::StartWindowManager()
{
    // The package's own settings: the test's XDG_CONFIG_DIRS lead to none.
    QStringList args{"--sm-disable"};
    const QString packaged = QStringLiteral("/etc/xdg/openbox/rc.xml");
    // Without the packaged file, openbox gets no --config-file and looks for its settings by
    // itself.
    if (QFile::exists(packaged))
        args << "--config-file" << packaged;
    return Start(QStringLiteral("openbox"), args, &XDesktop::WindowManagerManages);
}

// Sets error on each failure; after a true return, pid is the running child.
bool XDesktopProgram::Start(const QString& program, const QStringList& args, bool (*ready)())
{
    const std::string path = QStandardPaths::findExecutable(program).toStdString();
    if (path.empty()) {
        error = program + " is not installed (scripts/setup.sh installs it)";
        return false;
    }
    // argv[0] is the program's plain name; argv points into argStrings, so those strings must live
    // until execv.
    std::vector<std::string> argStrings{program.toStdString()};
    for (const QString& arg : args)
        argStrings.push_back(arg.toStdString());
    std::vector<char*> argv;
    for (std::string& arg : argStrings)
        argv.push_back(arg.data());
    // execv needs the list to end with a null pointer.
    argv.push_back(nullptr);
    // A program that cannot reach the display yet ends at once: it is started again.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        pid = fork();
        // In the child, execv replaces the process; _exit(127) ends it when exec fails, without
        // running the parent's exit handlers.
        if (pid == 0) {
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        if (pid < 0) {
            error = "fork failed";
            return false;
        }
        for (int waited = 0; waited < kStartMs; waited += kPollMs) {
            if (ready())
                return true;
            // WNOHANG reaps the child only if it has already exited; that exit counts as not
            // reaching the display, and the next attempt starts.
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            poll(nullptr, 0, kPollMs);
        }
        // Still running after kStartMs is a hang that another start would not cure, so the child
        // is stopped and there is no retry.
        if (pid > 0) {
            error = program + " did not get ready";
            Stop();
            return false;
        }
        // Stays the error if the last attempt also ends early.
        error = program + " ended before it was ready";
    }
    return false;
}

XDesktopProgram::~XDesktopProgram()
{
    Stop();
}

void XDesktopProgram::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // waitpid is called again when a signal interrupts it, so the interruption does not leave the
    // child unreaped.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}
