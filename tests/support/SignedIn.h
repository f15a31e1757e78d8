#pragma once
// Signs a test in against the stand-in: the client reads the fixture's configuration, the
// settings store holds the account (in an in-memory credential store), and a token is fetched.
#include "RZRecords.h"

class TestService;

namespace SignedIn {
// Points the client at the fixture and resets the proxy to direct. Call before any request.
void useService(TestService& service);
// useService, then the default account as the signed-in user with a fresh token. Returns the
// token request's result (0 when signed in).
int signIn(TestService& service, EnumAccountType type = AccountType_Rezmo);
}  // namespace SignedIn
