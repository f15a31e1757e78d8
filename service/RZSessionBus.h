#pragma once
// The session bus as the client finds it. Without one, the D-Bus libraries start a bus through
// X11 autolaunch for whatever in the process asks first (Qt's accessibility bridge and tray
// icon, the keychain), and that bus and the keyring it starts outlive the client. The client
// starts no daemons.
namespace RZSessionBus {

// Whether a bus can be reached as the environment stands, without starting one.
bool Reachable();

// Without a reachable bus, points the D-Bus libraries at an address that can never be
// connected, so that nothing in the process autolaunches one. Call before the application
// object exists; programs the client starts inherit the same address.
void KeepFromAutolaunch();

}  // namespace RZSessionBus
