/*
 * Keeps one OpenSSL digest context for the object's life: Add feeds it, Reset restarts it as
 * SHA-1, and Hex finalises only a copy so adding can go on.
 */
#include "RZSha1.h"

#include <QByteArray>
#include <openssl/evp.h>

RZSha1::RZSha1() : context(EVP_MD_CTX_new())
{
    Reset();
}

RZSha1::~RZSha1()
{
    EVP_MD_CTX_free(context);
}

void RZSha1::Add(const char* data, std::size_t size)
{
    EVP_DigestUpdate(context, data, size);
}

void RZSha1::Reset()
{
    EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
}

QString RZSha1::Hex() const
{
    // The digest is read from a copy, so more bytes can still be added.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool done = EVP_MD_CTX_copy_ex(copy, context) == 1 && EVP_DigestFinal_ex(copy, digest, &length) == 1;
    EVP_MD_CTX_free(copy);
    if (!done)
        return QString();
    // The twenty SHA-1 digest bytes become forty lower-case hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}
