#include "RZCredentialStoreKeychain.h"

#include "RZSessionBus.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

struct RZCredentialStoreKeychain::Outcome {
    bool inTime = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

RZCredentialStoreKeychain::RZCredentialStoreKeychain(const QString& s, int t) : service(s), timeoutMs(t) {}

RZCredentialStoreKeychain::~RZCredentialStoreKeychain()
{
    delete answers.data();
}

QObject* RZCredentialStoreKeychain::Answers()
{
    // Owned by the application as well, so that nothing of ours outlives its event loop.
    if (!answers)
        answers = new QObject(QCoreApplication::instance());
    return answers;
}

void RZCredentialStoreKeychain::Run(QKeychain::Job* job, std::function<void(const Outcome&)> answer)
{
    QObject* context = Answers();
    auto* limit = new QTimer(context);
    limit->setSingleShot(true);
    limit->setTimerType(Qt::PreciseTimer);
    auto settled = std::make_shared<bool>(false);
    auto settle = [settled, limit, context, answer](const Outcome& outcome) {
        if (*settled)
            return;
        *settled = true;
        limit->stop();
        limit->deleteLater();
        // Queued: a job that fails at its start must not answer inside the caller's call.
        QMetaObject::invokeMethod(context, [answer, outcome] { answer(outcome); }, Qt::QueuedConnection);
    };
    QObject::connect(limit, &QTimer::timeout, limit, [settle] { settle(Outcome()); });
    // The limit is the connection's context: once it has gone, a late job answers no one.
    QObject::connect(job, &QKeychain::Job::finished, limit, [settle](QKeychain::Job* done) {
        Outcome outcome;
        outcome.inTime = true;
        outcome.error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.text = read->textData();
        settle(outcome);
    });
    // Without a bus the store is unreachable: the client starts no daemons.
    if (!RZSessionBus::Reachable()) {
        delete job;  // never started
        settle(Outcome());
        return;
    }
    // Deleting a job that is still running is not safe: a job always ends by itself.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a plain-text file
    limit->start(timeoutMs);
    job->start();
}

void RZCredentialStoreKeychain::Read(const QString& entry, ReadAnswer answer)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(entry);
    Run(job, [answer](const Outcome& outcome) {
        if (!outcome.inTime || (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound))
            answer(ReadResult::Unavailable, QString());
        else if (outcome.error == QKeychain::EntryNotFound)
            answer(ReadResult::NotFound, QString());
        else
            answer(ReadResult::Found, outcome.text);
    });
}

void RZCredentialStoreKeychain::Write(const QString& entry, const QString& secret, WriteAnswer answer)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(entry);
    job->setTextData(secret);
    Run(job, [answer](const Outcome& outcome) { answer(outcome.inTime && outcome.error == QKeychain::NoError); });
}

void RZCredentialStoreKeychain::Remove(const QString& entry, WriteAnswer answer)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(entry);
    Run(job, [answer](const Outcome& outcome) {
        answer(outcome.inTime &&
               (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound));
    });
}
