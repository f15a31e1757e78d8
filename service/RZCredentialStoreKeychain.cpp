#include "RZCredentialStoreKeychain.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a prepared job to its end or until the time limit. A job that timed out is left to
// delete itself when its late answer comes; the outcome it writes is shared, never dangling.
std::shared_ptr<JobOutcome> runJob(QKeychain::Job* job, int timeoutMs)
{
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);  // never a plain-text file
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, guard](QKeychain::Job* done) {
        outcome->finished = true;
        outcome->error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome->text = read->textData();
        if (guard)
            guard->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (outcome->finished)
        delete job;
    else
        job->setAutoDelete(true);
    return outcome;
}

}  // namespace

RZCredentialStoreKeychain::RZCredentialStoreKeychain(const QString& s, int t) : service(s), timeoutMs(t) {}

RZCredentialStore::ReadResult RZCredentialStoreKeychain::Read(const QString& entry, QString& secret)
{
    secret.clear();
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(entry);
    const auto outcome = runJob(job, timeoutMs);
    if (!outcome->finished)
        return ReadResult::Unavailable;
    if (outcome->error == QKeychain::EntryNotFound)
        return ReadResult::NotFound;
    if (outcome->error != QKeychain::NoError)
        return ReadResult::Unavailable;
    secret = outcome->text;
    return ReadResult::Found;
}

bool RZCredentialStoreKeychain::Write(const QString& entry, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(entry);
    job->setTextData(secret);
    const auto outcome = runJob(job, timeoutMs);
    return outcome->finished && outcome->error == QKeychain::NoError;
}

bool RZCredentialStoreKeychain::Remove(const QString& entry)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(entry);
    const auto outcome = runJob(job, timeoutMs);
    // An entry that was never there is gone all the same.
    return outcome->finished &&
           (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound);
}
