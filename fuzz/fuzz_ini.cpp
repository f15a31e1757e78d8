// The INI readers of the client's own files: the account file (with the scrambled fields of
// earlier installations), the user's status file and the service configuration, each given
// the fuzzer's bytes as its whole file.
#include "FuzzSetup.h"
#include "RZAppStausInfoMgr.h"
#include "RZHelpers.h"
#include "RZServiceConfig.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rzfuzz::SetUpProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    const QString folder = GetAppStorePath();
    // Nobody is signed in, so the status file lives in the data folder beside the account file.
    if (rzfuzz::WriteInput(folder + "/AutoAccount.Ini", bytes, size)) {
        settings->LoadUserInfo();
        settings->ReadMacAddr();
        // The in-memory store answers its password reads from the event loop.
        QCoreApplication::processEvents();
    }
    if (rzfuzz::WriteInput(settings->GetUserIniFolderPath() + "/AppStatus.ini", bytes, size))
        settings->LoadStatusInfo();
    const QString service = folder + "/service.ini";
    if (rzfuzz::WriteInput(service, bytes, size))
        RZServiceConfig::FromFile(service);
    return 0;
}
