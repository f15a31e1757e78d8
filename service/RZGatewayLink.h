#pragma once
// How the network gateway and the settings store reach each other without either knowing the
// other: the gateway reads the proxy and the account from the settings before each request, and
// the settings name the user's folder after the uid of the gateway's last token answer. Each
// hands its side over when it is made; until then the other reads what it would hold unmade.
#include "RZRecords.h"

#include <QString>
#include <string>

// What the gateway reads of the settings, afresh for each request.
class RZGatewaySettings {
public:
    // The type of account the client signs in with until it is told otherwise.
    static constexpr EnumAccountType kFirstAccountType = AccountType_Brixo;

    virtual void GetUserInfo(QString& user, QString& password) = 0;
    virtual EnumAccountType GetAccountType() = 0;
    virtual void GetProxyInfo(ProxyInfo& out) = 0;

protected:
    ~RZGatewaySettings() = default;
};

namespace RZGatewayLink {

// The settings store hands itself over when it is made, nullptr when it goes. Until then the
// gateway reads no proxy and a blank account of the first type.
void HandSettings(RZGatewaySettings* settings);
RZGatewaySettings& Settings();

// The gateway hands over how to read its uid when it is made, nullptr when it goes; the uid is
// empty until then, as it is before the first token answer.
using UidReader = std::string (*)();
void HandUid(UidReader reader);
std::string Uid();

}  // namespace RZGatewayLink
