#pragma once
// A credential store in memory, for tests and tools. It answers as a keychain does, from the
// event loop (the next turn), and can play one that is out of reach, or one whose user has not
// yet answered its unlock prompt (answers held until released).
#include "RZCredentialStore.h"

#include <QPointer>
#include <deque>
#include <map>

class QObject;

class RZCredentialStoreMemory : public RZCredentialStore {
public:
    ~RZCredentialStoreMemory() override;

    void Read(const QString& entry, ReadAnswer answer) override;
    void Write(const QString& entry, const QString& secret, WriteAnswer answer) override;
    void Remove(const QString& entry, WriteAnswer answer) override;

    // Decided when a call is answered, as a keychain locked or gone meanwhile would.
    void SetReachable(bool reachable);
    // From now on answers wait, in order, until ReleaseAnswers.
    void HoldAnswers();
    void ReleaseAnswers();
    // Calls not answered yet, held or about to be answered.
    int Unanswered() const { return int(pending.size()); }
    // Reads, writes and removes asked so far, answered or not: each would wait on a real keyring.
    int Calls() const { return calls; }

    // The fixture's own view and seed: no call, no answer.
    bool Contains(const QString& entry) const { return secrets.count(entry) != 0; }
    QString Secret(const QString& entry) const;
    void Put(const QString& entry, const QString& secret) { secrets[entry] = secret; }

private:
    void Enqueue(std::function<void()> answer);
    void AnswerNext();
    void Post();

    std::map<QString, QString> secrets;
    std::deque<std::function<void()>> pending;
    bool reachable = true;
    bool held = false;
    int calls = 0;
    QPointer<QObject> answers;
};
