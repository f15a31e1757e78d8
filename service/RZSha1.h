#pragma once
// SHA-1 of a stream of bytes, by OpenSSL: it uses the processor's SHA instructions where there
// are any, several times faster than QCryptographicHash, which matters for hashing a large file
// while it is sent.
#include <QString>
#include <cstddef>

struct evp_md_ctx_st;

class RZSha1 {
public:
    RZSha1();
    ~RZSha1();
    RZSha1(const RZSha1&) = delete;
    RZSha1& operator=(const RZSha1&) = delete;

    void Add(const char* data, std::size_t size);
    // Starts again from no bytes.
    void Reset();
    // Lower-case hex of the bytes added so far.
    QString Hex() const;

private:
    evp_md_ctx_st* context = nullptr;
};
