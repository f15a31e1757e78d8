#pragma once
// Every web page, file or folder the client hands to the desktop goes through here: when no
// program takes it (no browser, no file manager) the user is told so and shown the address,
// instead of a click that does nothing.
#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace RZOpenLink {

// True when the desktop took the address; otherwise a notice says so and false is returned.
bool Open(const QUrl& url);

// The notice's text for an address no program took.
QString CannotOpenText(const QUrl& url);

// Replaces QDesktopServices::openUrl (tests); an empty function restores it.
using Opener = std::function<bool(const QUrl&)>;
void SetOpener(Opener opener);

}  // namespace RZOpenLink
