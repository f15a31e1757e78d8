/*
 * Signs the benchmark programs in as the development server's default account, through the
 * client's own settings and token request, and prints the usage line for a bad command line.
 */
#include "BenchSupport.h"

#include "DevServer.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZHttpMgr.h"
#include "RZServiceConfig.h"

#include <memory>

namespace bench {

// The service config is loaded and made current first. Then an in-memory credential store, an
// empty ProxyInfo, the account and the account type are set before GetToken runs. A result of 0 is
// success; any other value is printed to stderr.
bool SignIn()
{
    RZServiceConfig::SetCurrent(RZServiceConfig::Load());
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    settings->SetProxyInfo(ProxyInfo());
    QString account = QString::fromUtf8(rzdev::DevServer::DefaultAccount);
    QString password = QString::fromUtf8(rzdev::DevServer::DefaultPassword);
    settings->SetUserInfo(account, password);
    settings->SetAccountType(AccountType_Rezmo);
    const int result = RZHttpMgr::InitInstance()->GetToken(rzdev::DevServer::DefaultAccount,
                                                           rzdev::DevServer::DefaultPassword);
    if (result != 0)
        std::fprintf(stderr, "sign-in failed: %d\n", result);
    return result == 0;
}

int Usage(const char* text)
{
    std::fprintf(stderr, "usage: %s\n", text);
    return 2;
}

}  // namespace bench
