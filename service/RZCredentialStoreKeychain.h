#pragma once
// The platform keychain (Secret Service on Linux) through QtKeychain, whose jobs are
// asynchronous already: each call starts one job and answers when it finishes or when its time
// limit runs out, whichever comes first. A job that outlives its limit deletes itself when it
// ends; its late answer reaches no one.
#include "RZCredentialStore.h"

#include <QPointer>

class QObject;

namespace QKeychain {
class Job;
}

class RZCredentialStoreKeychain : public RZCredentialStore {
public:
    explicit RZCredentialStoreKeychain(const QString& service, int timeoutMs = kDefaultTimeoutMs);
    ~RZCredentialStoreKeychain() override;

    void Read(const QString& entry, ReadAnswer answer) override;
    void Write(const QString& entry, const QString& secret, WriteAnswer answer) override;
    void Remove(const QString& entry, WriteAnswer answer) override;

    // Long enough for the user to type the keyring's unlock password into its prompt; after
    // that the keyring counts as unreachable (and what it was to keep as not remembered).
    static constexpr int kDefaultTimeoutMs = 30000;

private:
    struct Outcome;

    void Run(QKeychain::Job* job, std::function<void(const Outcome&)> answer);
    QObject* Answers();

    QString service;
    int timeoutMs;
    // Context of every pending answer and time limit: deleting it drops them all at once.
    QPointer<QObject> answers;
};
