#pragma once
// Frameless windows drawn from artwork with see-through corners. Under a compositing manager
// they are translucent; without one (a bare X server) translucent pixels show black, so the
// window is cut to its artwork's outline with a shape mask instead.
//
//   RZShapedWindow::Apply(this);  // in the constructor, in place of WA_TranslucentBackground
class QWidget;

namespace RZShapedWindow {
// Whether the screen blends translucent windows: on X11 a _NET_WM_CM_S<n> selection owner,
// elsewhere (Wayland, other platforms) yes; offscreen and minimal count as no.
bool ScreenIsComposited();
void Apply(QWidget* window);
}
