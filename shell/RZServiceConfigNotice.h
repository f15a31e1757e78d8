#pragma once
// The login dialog's word on a service configuration that cannot serve: its error line says
// so, its tool tip names the file and what is wrong with it, in the client's language.
class QLabel;

namespace RZServiceConfigNotice {

// Whether a sign-in may go out; when not, says why in the line.
bool Tell(QLabel* line);

}  // namespace RZServiceConfigNotice
