#pragma once
// Where remembered passwords live. The program uses the platform keychain; unit tests use the
// in-memory store. Calls are synchronous.
#include <QString>

class RZCredentialStore {
public:
    enum class ReadResult { Found, NotFound, Unavailable };

    virtual ~RZCredentialStore() = default;

    virtual ReadResult Read(const QString& entry, QString& secret) = 0;
    // Both return false when the store could not be reached or refused.
    virtual bool Write(const QString& entry, const QString& secret) = 0;
    virtual bool Remove(const QString& entry) = 0;
};
