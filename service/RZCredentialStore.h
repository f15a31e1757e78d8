#pragma once
// Where remembered passwords live. The program uses the platform keychain; tests use the
// in-memory store. A keychain may first ask the user to unlock it, so every call returns at
// once and its answer comes later from the GUI thread's event loop: once, never inside the call,
// and never after the store has been destroyed.
#include <QString>
#include <functional>

class RZCredentialStore {
public:
    enum class ReadResult { Found, NotFound, Unavailable };
    using ReadAnswer = std::function<void(ReadResult result, const QString& secret)>;
    // False when the store could not be reached, refused, or did not answer in time.
    using WriteAnswer = std::function<void(bool ok)>;

    virtual ~RZCredentialStore() = default;

    virtual void Read(const QString& entry, ReadAnswer answer) = 0;
    virtual void Write(const QString& entry, const QString& secret, WriteAnswer answer) = 0;
    // An entry that was never there is gone all the same.
    virtual void Remove(const QString& entry, WriteAnswer answer) = 0;
};
