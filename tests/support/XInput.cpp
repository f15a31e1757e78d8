/*
 * Sends fake pointer and key input to the X server through the XTEST extension's FakeInput
 * request, which is laid out here and sent with xcb's generic request call. Fake opens a
 * connection for each event, checks that XTEST is present, fills in the root window of the default
 * screen and waits until the server has accepted or refused the request. Key first looks up a
 * keycode for the keysym with KeycodeOf, on another connection, and sends nothing when no keycode
 * carries that keysym.
 */
#include "XInput.h"

#include <cstdlib>
#include <memory>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// The request XTEST names FakeInput, laid out as the protocol has it.
struct FakeInputRequest {
    // major, minor and length stay zero here; xcb_send_request fills them in from the extension,
    // the protocol description and the part's size.
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint16_t pad0;
    // Time 0 is CurrentTime, so the server acts on the input at once.
    uint32_t time;
    uint32_t root;
    uint32_t pad1[2];
    // Used for motion, where a detail of 0 makes them absolute root coordinates; presses and
    // releases pass 0,0.
    int16_t rootX;
    int16_t rootY;
    uint32_t pad2;
    uint16_t pad3;
    uint8_t pad4;
    uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36, "FakeInput is nine words");

// FakeInput's request number within XTEST.
constexpr uint8_t kFakeInput = 2;
xcb_extension_t xtest = {"XTEST", 0};

// One connection per input, so nothing here shares state with Qt's.
bool Fake(uint8_t type, uint8_t detail, const QPoint& at = QPoint())
{
    // xcb_connect writes the default screen number of the display in DISPLAY here.
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> conn(xcb_connect(nullptr, &screenNumber),
                                                                       &xcb_disconnect);
    if (xcb_connection_has_error(conn.get()))
        return false;
    // Whether XTEST is there comes from a QueryExtension that xcb makes for this connection and
    // keeps.
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(conn.get(), &xtest);
    if (!present || !present->present)
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;

    FakeInputRequest request{};
    request.type = type;
    request.detail = detail;
    request.root = screens.data->root;
    // Cut to 16 bits, the width the protocol gives these fields.
    request.rootX = int16_t(at.x());
    request.rootY = int16_t(at.y());
    request.deviceId = 0;  // the core devices
    iovec parts[3] = {};   // xcb uses the two before the request
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    // One part, the request itself; isvoid 1 because FakeInput has no reply, so only an error can
    // come back.
    const xcb_protocol_request_t protocol = {1, &xtest, kFakeInput, 1};
    const xcb_void_cookie_t cookie = {xcb_send_request(conn.get(), XCB_REQUEST_CHECKED, parts + 2, &protocol)};
    // Checking waits for the server's answer to this request: it has taken the input.
    xcb_generic_error_t* error = xcb_request_check(conn.get(), cookie);
    // Only the pointer's value is tested after the free; the error itself is never read.
    std::free(error);
    return error == nullptr;
}

// The first keycode whose symbols hold keysym; 0 when none does.
uint8_t KeycodeOf(uint32_t keysym)
{
    // No screen number is needed: the keyboard mapping is the server's, not a screen's.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> conn(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(conn.get()))
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(conn.get());
    const uint8_t first = setup->min_keycode;
    // Example: keycodes 8 to 255 give a count of 248.
    const uint8_t count = uint8_t(setup->max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(conn.get(), xcb_get_keyboard_mapping(conn.get(), first, count), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    // The reply lists perCode keysyms for each keycode in turn, so keycode first + code's symbols
    // start at code * perCode.
    const int perCode = map->keysyms_per_keycode;
    uint8_t found = 0;
    // Both loops stop at the first match, so the lowest keycode wins, whichever of its columns
    // holds the keysym.
    for (int code = 0; code < count && !found; ++code)
        for (int i = 0; i < perCode && !found; ++i)
            if (syms[code * perCode + i] == keysym)
                found = uint8_t(first + code);
    std::free(map);
    return found;
}

}  // namespace

namespace XInput {

bool MovePointer(const QPoint& global) { return Fake(XCB_MOTION_NOTIFY, 0, global); }

// The button number goes into the detail byte; the pointer stays where it is, so MovePointer
// places it first.
bool Button(int button, bool press) { return Fake(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button)); }

bool Key(uint32_t keysym, bool press)
{
    const uint8_t code = KeycodeOf(keysym);
    // A keysym that no keycode carries sends nothing and gives false.
    return code && Fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
}

}  // namespace XInput
