#pragma once
// A throwaway CA and a server certificate signed by it, made in memory at every start, so no
// key ever enters the repository.
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace rzdev {

class TlsIdentity {
public:
    TlsIdentity() = default;
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    // Server certificate for the given DNS names and IP addresses. False on any OpenSSL error.
    bool make(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ips);

    X509* serverCert() const { return serverCert_; }
    EVP_PKEY* serverKey() const { return serverKey_; }
    std::string caPem() const;

private:
    X509* caCert_ = nullptr;
    EVP_PKEY* caKey_ = nullptr;
    X509* serverCert_ = nullptr;
    EVP_PKEY* serverKey_ = nullptr;
};

}  // namespace rzdev
