#pragma once
// Signs a test in against the stand-in: the client reads the fixture's configuration, the
// settings store holds the account (in an in-memory credential store), and a token is fetched.
#include "RZRecords.h"
#include "TestService.h"

#include <QObject>
#include <string>

namespace SignedIn {
// Points the client at the fixture and resets the proxy to direct. Call before any request.
void useService(TestService& service);
// useService, then the default account as the signed-in user with a fresh token. Returns the
// token request's result (0 when signed in).
int signIn(TestService& service, EnumAccountType type = AccountType_Rezmo);
}  // namespace SignedIn

// Base of the tests that talk to one stand-in for the whole run: its initTestCase starts the
// fixture (and signs the default account in), its init disarms faults and empties the request
// log. A test that needs more calls these first and stops when QTest::currentTestFailed().
class ServiceTest : public QObject {
    Q_OBJECT

public:
    enum Start { SignedInUser, NobodySignedIn };
    explicit ServiceTest(Start start = SignedInUser)
        : start(start)
    {
    }

protected slots:
    void initTestCase();
    void init();

protected:
    TestService service;
    std::string uid;  // the signed-in user's

private:
    const Start start;
};
