/*
 * Provides HMAC-SHA256 and SHA-1 as lower-case hex through OpenSSL, a length-checked constant-time
 * string comparison, and random hex and digit strings. Random bytes come from OpenSSL until
 * seedRandom switches the whole process to one mutex-guarded mt19937_64 sequence; nothing switches
 * it back. nowSeconds reads the wall clock unless fixClock has stored a nonzero time in an atomic.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <random>
#include <stdexcept>

namespace rzdev {

namespace {
std::string toHex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High nibble first: the byte 0xa7 becomes "a7".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

// The seeded sequence, shared by the server's threads.
struct Seeded {
    std::mutex mutex;
    bool on = false;
    std::mt19937_64 engine;
};

Seeded& seeded()
{
    static Seeded s;
    return s;
}

// Zero stands for the running clock, so the clock cannot be fixed at the epoch itself.
std::atomic<int64_t> fixedClock{0};

void randomBytes(unsigned char* out, size_t size)
{
    Seeded& s = seeded();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.on) {
            for (size_t i = 0; i < size; ++i)
                out[i] = static_cast<unsigned char>(s.engine() & 0xff);
            return;
        }
    }
    // Reached only while unseeded. A generator failure surfaces as an exception, not as short
    // output.
    if (RAND_bytes(out, static_cast<int>(size)) != 1)
        throw std::runtime_error("no random bytes");
}
}  // namespace

void seedRandom(uint64_t seed)
{
    Seeded& s = seeded();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.engine.seed(seed);
    s.on = true;
}

int64_t nowSeconds()
{
    const int64_t fixed = fixedClock.load();
    return fixed ? fixed : static_cast<int64_t>(std::time(nullptr));
}

void fixClock(int64_t seconds)
{
    fixedClock.store(seconds);
}

std::string hmacSha256Hex(const std::string& key, const std::string& message)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macSize = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &macSize);
    return toHex(mac, macSize);
}

bool constantTimeEquals(const std::string& a, const std::string& b)
{
    // Different lengths return false at once; equal lengths are compared without stopping early.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    randomBytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    return toHex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

std::string randomDigits(size_t count)
{
    std::string out;
    while (out.size() < count) {
        unsigned char b = 0;
        randomBytes(&b, 1);
        // 250 is 25 × 10. Bytes 250 to 255 would give 0 to 5 one extra chance each, so they are
        // drawn again. A leading 0 is also redrawn, which keeps the length exact.
        if (b >= 250)  // keeps the digits uniform
            continue;
        const char digit = static_cast<char>('0' + b % 10);
        if (out.empty() && digit == '0')
            continue;
        out.push_back(digit);
    }
    return out;
}

struct Sha1::Ctx {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Ctx() { EVP_MD_CTX_free(md); }
};

// The context hides the OpenSSL type behind the header's forward declaration.
Sha1::Sha1() : ctx_(new Ctx)
{
    EVP_DigestInit_ex(ctx_->md, EVP_sha1(), nullptr);
}

Sha1::~Sha1() = default;

void Sha1::update(const char* data, size_t size)
{
    EVP_DigestUpdate(ctx_->md, data, size);
}

std::string Sha1::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Finalizing ends the context: update or hex after this is not part of the usable sequence.
    EVP_DigestFinal_ex(ctx_->md, digest, &size);
    return toHex(digest, size);
}

std::string Sha1::of(const std::string& bytes)
{
    Sha1 sha;
    sha.update(bytes.data(), bytes.size());
    return sha.hex();
}

}  // namespace rzdev
