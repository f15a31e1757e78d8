#pragma once
#include <QString>
#include <cstddef>

// What every fuzz target needs once per process: a Qt core application, test-mode data folders
// in a temporary home, placeholders for the service configuration and an in-memory credential store.
namespace rzfuzz {
enum AppKind { CoreApp, GuiApp };  // GuiApp: offscreen, for texts that lay out
void SetUpProcess(int* argc, char*** argv, AppKind kind = CoreApp);
// A file of the fuzzer's bytes at path, with a modification time of its own each call, so
// that no cache mistakes it for the previous input.
bool WriteInput(const QString& path, const char* data, size_t size);
}
