#pragma once
// A blocking request made from a dialog runs on a thread of its own while the GUI thread keeps
// painting and answering the desktop; the caller disables its controls for that time.
#include <functional>

int RunOffGuiThread(const std::function<int()>& work);
