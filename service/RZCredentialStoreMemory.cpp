#include "RZCredentialStoreMemory.h"

RZCredentialStore::ReadResult RZCredentialStoreMemory::Read(const QString& entry, QString& secret)
{
    QMutexLocker lock(&mutex);
    ++calls;
    secret.clear();
    if (!reachable)
        return ReadResult::Unavailable;
    const auto it = secrets.find(entry);
    if (it == secrets.end())
        return ReadResult::NotFound;
    secret = it->second;
    return ReadResult::Found;
}

bool RZCredentialStoreMemory::Write(const QString& entry, const QString& secret)
{
    QMutexLocker lock(&mutex);
    ++calls;
    if (!reachable)
        return false;
    secrets[entry] = secret;
    return true;
}

bool RZCredentialStoreMemory::Remove(const QString& entry)
{
    QMutexLocker lock(&mutex);
    ++calls;
    if (!reachable)
        return false;
    secrets.erase(entry);
    return true;
}

void RZCredentialStoreMemory::SetReachable(bool r)
{
    QMutexLocker lock(&mutex);
    reachable = r;
}

bool RZCredentialStoreMemory::Contains(const QString& entry)
{
    QMutexLocker lock(&mutex);
    return secrets.count(entry) != 0;
}

int RZCredentialStoreMemory::Calls()
{
    QMutexLocker lock(&mutex);
    return calls;
}
