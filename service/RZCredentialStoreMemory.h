#pragma once
// A credential store in memory, for tests; it can also play an unreachable store.
#include "RZCredentialStore.h"

#include <QMutex>
#include <map>

class RZCredentialStoreMemory : public RZCredentialStore {
public:
    ReadResult Read(const QString& entry, QString& secret) override;
    bool Write(const QString& entry, const QString& secret) override;
    bool Remove(const QString& entry) override;

    void SetReachable(bool reachable);
    bool Contains(const QString& entry);
    // Reads, writes and removes made so far, reachable or not: each would wait on a real keyring.
    int Calls();

private:
    QMutex mutex;
    std::map<QString, QString> secrets;
    bool reachable = true;
    int calls = 0;
};
