/*
 * Gives the client the fixture's service configuration, a fresh in-memory credential store and a
 * direct proxy, then may sign in the fixture's account. ServiceTest's initTestCase always does the
 * configuring and signs in unless it was built with NobodySignedIn. init clears the service's
 * faults and request log before each test.
 */
#include "SignedIn.h"

#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZHttpMgr.h"
#include "RZServiceConfig.h"
#include "TestService.h"
#include "rztest.h"

#include <QTest>

#include <memory>

namespace SignedIn {

void useService(TestService& service)
{
    RZServiceConfig::SetCurrent(RZServiceConfig::FromFile(service.configPath()));
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    settings->SetProxyInfo(ProxyInfo());
}

int signIn(TestService& service, EnumAccountType type)
{
    useService(service);
    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    QString account = service.account();
    QString password = service.password();
    settings->SetUserInfo(account, password);
    settings->SetAccountType(type);
    // Held for the token call only, so it counts as the test's own request.
    rztest::OwnRequests own;
    return RZHttpMgr::InitInstance()->GetToken(account.toUtf8().toStdString(), password.toUtf8().toStdString());
}

}  // namespace SignedIn

void ServiceTest::initTestCase()
{
    QVERIFY2(service.isValid(), qPrintable(service.error()));
    SignedIn::useService(service);
    // Configured but not signed in: uid stays empty.
    if (start == NobodySignedIn)
        return;
    QCOMPARE(SignedIn::signIn(service), 0);
    uid = service.uid().toStdString();
}

void ServiceTest::init()
{
    service->clearFaults();
    service->clearLog();
}
