#pragma once
// OpenSSL helpers of the stand-in: its own HMAC (independent of the client's), SHA-1 of
// streamed bodies and random identifiers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rzdev {

std::string hmacSha256Hex(const std::string& key, const std::string& message);
bool constantTimeEquals(const std::string& a, const std::string& b);
std::string randomHex(size_t bytes);    // 2 * bytes lower-case hex characters
std::string randomDigits(size_t count); // exactly count decimal digits, first not 0
// From now on the two above follow a fixed sequence from `seed` instead of OpenSSL's generator.
void seedRandom(uint64_t seed);

// The stand-in's clock in seconds since the epoch; fixClock(s) stops it at s (0 starts it again).
int64_t nowSeconds();
void fixClock(int64_t seconds);

class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    void update(const char* data, size_t size);
    std::string hex();  // finishes the digest; call once
    static std::string of(const std::string& bytes);

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

}  // namespace rzdev
