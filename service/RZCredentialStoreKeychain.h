#pragma once
// The platform keychain (Secret Service on Linux) through QtKeychain. Its jobs are asynchronous;
// each call here runs one job in a local event loop with a time limit, so it can be used
// synchronously on the GUI thread.
#include "RZCredentialStore.h"

class RZCredentialStoreKeychain : public RZCredentialStore {
public:
    explicit RZCredentialStoreKeychain(const QString& service, int timeoutMs = kDefaultTimeoutMs);

    ReadResult Read(const QString& entry, QString& secret) override;
    bool Write(const QString& entry, const QString& secret) override;
    bool Remove(const QString& entry) override;

    // A locked or dead keyring must not hold the window: a few seconds, then it counts as
    // unreachable (and what it was to keep is reported as not remembered).
    static constexpr int kDefaultTimeoutMs = 3000;

private:
    QString service;
    int timeoutMs;
};
