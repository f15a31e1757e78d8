#pragma once
// A user's mouse and keyboard on the test's X server (XvfbServer), through the server's XTEST
// extension: the server routes these as it routes a real device's input (to the window under
// the pointer, to a menu that grabbed the pointer), where QTest's events are routed by Qt.
#include <QPoint>
#include <cstdint>

namespace XInput {
// Each returns once the server has taken the input; false when the server refused it or has no
// XTEST.
bool MovePointer(const QPoint& global);
bool Button(int button, bool press);  // 1 is the left button
bool Key(uint32_t keysym, bool press);
}  // namespace XInput
