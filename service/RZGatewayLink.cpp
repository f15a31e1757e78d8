/*
 * Keeps the settings object and uid reader handed over by the settings store and the gateway, each
 * in an atomic, and gives readers a fallback while nothing is held: a static object reporting a
 * blank user, the first account type and an empty proxy record, or an empty uid.
 */
#include "RZGatewayLink.h"

#include <atomic>

namespace RZGatewayLink {

namespace {

class NoSettings : public RZGatewaySettings {
public:
    void GetUserInfo(QString& user, QString& password) override
    {
        user.clear();
        password.clear();
    }
    EnumAccountType GetAccountType() override { return kFirstAccountType; }
    void GetProxyInfo(ProxyInfo& out) override { out = ProxyInfo(); }
};

// Plain atomics: read by pool threads, and still there while the singletons go at exit.
std::atomic<RZGatewaySettings*> handedSettings{nullptr};
std::atomic<UidReader> handedUid{nullptr};

}  // namespace

void HandSettings(RZGatewaySettings* settings) { handedSettings = settings; }

RZGatewaySettings& Settings()
{
    static NoSettings none;
    RZGatewaySettings* settings = handedSettings;
    return settings ? *settings : none;
}

void HandUid(UidReader reader) { handedUid = reader; }

std::string Uid()
{
    const UidReader reader = handedUid;
    return reader ? reader() : std::string();
}

}  // namespace RZGatewayLink
