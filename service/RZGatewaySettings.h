#pragma once
// What the network gateway reads of the settings before each request: the user's proxy, the
// account a token is asked for and its type. The settings store hands itself to the gateway as
// this, so that the gateway needs nothing else of it and the two headers stay apart.
#include "RZRecords.h"

#include <QString>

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
