/*
 * Builds, in memory, a self-signed P-256 certificate authority and a server certificate signed by
 * it. make() fills the four members in a fixed order: both keys, then the CA certificate with its
 * extensions and self-signature, then the server certificate issued by the CA, with its subject
 * alternative names, signed with the CA key. caPem() exports the CA certificate so a client can be
 * told to trust it. The destructor frees all four members, including any that an aborted make()
 * left behind.
 */
#include "TlsIdentity.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace rzdev {

namespace {
// One week, 7 × 24 × 3600 = 604800 seconds, counted from the moment of creation.
constexpr long kValiditySeconds = 7L * 24 * 3600;

EVP_PKEY* makeKey()
{
    return EVP_EC_gen("P-256");
}

// Parses an OpenSSL config-style value, such as "critical,CA:TRUE", into an extension. The context
// must name the issuer and subject so that "hash" and "keyid:always" can find their keys.
// X509_add_ext stores its own copy, so our extension is freed either way. Returns false when the
// value does not parse or cannot be added.
bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Fills every field except the extensions and the signature, because the signature must cover the
// extensions added afterwards.
X509* makeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer)
{
    X509* cert = X509_new();
    if (!cert)
        return nullptr;
    // The version is zero-based, so 2 means an X.509 v3 certificate, which extensions require.
    X509_set_version(cert, 2);
    BIGNUM* serial = BN_new();
    // A random 64-bit serial keeps the certificates made at each start from sharing serials.
    BN_rand(serial, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert));
    BN_free(serial);
    // Backdated by an hour, so a client whose clock runs up to an hour behind still accepts the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), kValiditySeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Rezmo stand-in"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // With no issuer the certificate names itself, which makes the CA self-issued.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}
}  // namespace

TlsIdentity::~TlsIdentity()
{
    X509_free(caCert_);
    EVP_PKEY_free(caKey_);
    X509_free(serverCert_);
    EVP_PKEY_free(serverKey_);
}

bool TlsIdentity::make(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ips)
{
    caKey_ = makeKey();
    serverKey_ = makeKey();
    if (!caKey_ || !serverKey_)
        return false;

    caCert_ = makeCert(caKey_, "Rezmo stand-in CA", nullptr);
    if (!caCert_)
        return false;
    // The CA gets a subject key identifier here because the server's "keyid:always" authority key
    // identifier below is copied from it.
    bool ok = addExtension(caCert_, caCert_, NID_basic_constraints, "critical,CA:TRUE")
        && addExtension(caCert_, caCert_, NID_key_usage, "critical,keyCertSign,cRLSign")
        && addExtension(caCert_, caCert_, NID_subject_key_identifier, "hash")
        && X509_sign(caCert_, caKey_, EVP_sha256()) > 0;
    if (!ok)
        return false;

    // The common name is the first DNS name, or "localhost" when none is given.
    serverCert_ = makeCert(serverKey_, dnsNames.empty() ? "localhost" : dnsNames.front(), caCert_);
    if (!serverCert_)
        return false;
    std::string san;
    for (const auto& dns : dnsNames)
        san += (san.empty() ? "" : ",") + std::string("DNS:") + dns;
    for (const auto& ip : ips)
        san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    ok = addExtension(serverCert_, caCert_, NID_basic_constraints, "critical,CA:FALSE")
        && addExtension(serverCert_, caCert_, NID_key_usage, "critical,digitalSignature,keyEncipherment")
        && addExtension(serverCert_, caCert_, NID_ext_key_usage, "serverAuth")
        && addExtension(serverCert_, caCert_, NID_authority_key_identifier, "keyid:always")
        && addExtension(serverCert_, caCert_, NID_subject_alt_name, san)
        && X509_sign(serverCert_, caKey_, EVP_sha256()) > 0;
    return ok;
}

std::string TlsIdentity::caPem() const
{
    // The memory BIO owns the PEM bytes that data points to, so they are copied into pem before
    // BIO_free. The result is empty when there is no CA certificate or the write fails.
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && caCert_ && PEM_write_bio_X509(bio, caCert_) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    return pem;
}

}  // namespace rzdev
