/*
 * Plays a keychain from memory: each call is queued as a closure, and each answer runs from a
 * queued call on a helper object whose parent is the application, one answer per post, in the
 * order the calls came. Holding stops the queue. Reachability is read when a closure runs, not
 * when its call was made.
 */
#include "RZCredentialStoreMemory.h"

#include <QCoreApplication>
#include <QObject>

RZCredentialStoreMemory::~RZCredentialStoreMemory()
{
    // Deleting the helper drops the queued answers, which still capture this.
    delete answers.data();
}

QString RZCredentialStoreMemory::Secret(const QString& entry) const
{
    const auto it = secrets.find(entry);
    return it == secrets.end() ? QString() : it->second;
}

void RZCredentialStoreMemory::Read(const QString& entry, ReadAnswer answer)
{
    Enqueue([this, entry, answer] {
        if (!reachable)
            return answer(ReadResult::Unavailable, QString());
        const auto it = secrets.find(entry);
        if (it == secrets.end())
            return answer(ReadResult::NotFound, QString());
        answer(ReadResult::Found, it->second);
    });
}

void RZCredentialStoreMemory::Write(const QString& entry, const QString& secret, WriteAnswer answer)
{
    Enqueue([this, entry, secret, answer] {
        if (reachable)
            secrets[entry] = secret;
        answer(reachable);
    });
}

void RZCredentialStoreMemory::Remove(const QString& entry, WriteAnswer answer)
{
    Enqueue([this, entry, answer] {
        if (reachable)
            secrets.erase(entry);
        answer(reachable);
    });
}

void RZCredentialStoreMemory::SetReachable(bool r) { reachable = r; }

void RZCredentialStoreMemory::HoldAnswers() { held = true; }

void RZCredentialStoreMemory::ReleaseAnswers()
{
    held = false;
    // One post per waiting answer; a post that finds the queue empty, or held again, does nothing.
    for (size_t i = 0; i < pending.size(); ++i)
        Post();
}

void RZCredentialStoreMemory::Enqueue(std::function<void()> answer)
{
    ++calls;
    pending.push_back(std::move(answer));
    if (!held)
        Post();
}

void RZCredentialStoreMemory::Post()
{
    if (!answers)
        answers = new QObject(QCoreApplication::instance());
    QMetaObject::invokeMethod(answers, [this] { AnswerNext(); }, Qt::QueuedConnection);
}

void RZCredentialStoreMemory::AnswerNext()
{
    if (held || pending.empty())
        return;
    // Taken off the queue before it runs, so an answer that makes a new call only appends behind
    // it.
    const std::function<void()> answer = std::move(pending.front());
    pending.pop_front();
    answer();
}
