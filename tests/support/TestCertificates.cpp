#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

struct Extension {
    const char* name;
    const char* value;
};

// Seven days, 604800 seconds.
constexpr long kValiditySeconds = 7L * 24 * 3600;

KeyPtr MakeKey() {
    return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The issuer and the subject given here are what "hash" and "keyid" read: subjectKeyIdentifier
    // hashes the subject's public key, and authorityKeyIdentifier copies the issuer's
    // subjectKeyIdentifier, which is why the CA carries one.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        return false;
    }
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

bool SetRandomSerial(X509* cert) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        return false;
    }
    // Clears the top bit so the positive 128-bit serial fits its 16-byte DER encoding without a
    // leading zero byte.
    bytes[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(bytes, sizeof(bytes), nullptr);
    const bool set = number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)) != nullptr;
    BN_free(number);
    return set;
}

// A certificate for `key` with the common name, issued by `issuer` (itself when null).
CertPtr MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                        const Extension* extensions) {
    CertPtr cert(X509_new(), &X509_free);
    X509_NAME* name = X509_get_subject_name(cert.get());
    // Version value 2 means X.509 v3, which extensions need. notBefore is set an hour back, so the
    // certificate is already valid for a peer whose clock runs slightly behind.
    bool ok = cert && X509_set_version(cert.get(), 2) == 1 && SetRandomSerial(cert.get()) &&
              X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValiditySeconds) != nullptr &&
              X509_set_pubkey(cert.get(), key) == 1 &&
              X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1;
    X509* signer = issuer != nullptr ? issuer : cert.get();
    ok = ok && X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1;
    // The array ends with a null name; the first failed extension ends the loop.
    for (const Extension* entry = extensions; ok && entry->name != nullptr; ++entry) {
        ok = AddExtension(cert.get(), signer, OBJ_txt2nid(entry->name), entry->value);
    }
    // Signing comes last because the signature covers every field set above; with no issuer key
    // the certificate signs itself.
    ok = ok && X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0;
    if (!ok) {
        cert.reset();
    }
    return cert;
}

template <typename Writer>
bool WritePem(const std::string& path, Writer write) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = write(file);
    // fclose flushes, so a write error may only show there; both must succeed, and a failure
    // leaves the file behind.
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool MakeTestCertificates(const std::string& folder, TestCertificateFiles& files, std::string& error) {
    static const Extension kCaExtensions[] = {{"basicConstraints", "critical,CA:TRUE"},
                                              {"keyUsage", "critical,keyCertSign,cRLSign"},
                                              {"subjectKeyIdentifier", "hash"},
                                              {nullptr, nullptr}};
    static const Extension kServerExtensions[] = {
        {"basicConstraints", "critical,CA:FALSE"}, {"keyUsage", "critical,digitalSignature"},
        {"extendedKeyUsage", "serverAuth"},        {"subjectAltName", "DNS:localhost,IP:127.0.0.1"},
        {"authorityKeyIdentifier", "keyid"},       {nullptr, nullptr}};
    KeyPtr caKey = MakeKey();
    KeyPtr serverKey = MakeKey();
    if (!caKey || !serverKey) {
        error = "cannot make test keys";
        return false;
    }
    // Self-signed: no issuer and no issuer key.
    CertPtr ca = MakeCertificate(caKey.get(), "Orvane Test CA", nullptr, nullptr, kCaExtensions);
    if (!ca) {
        error = "cannot make the test CA certificate";
        return false;
    }
    CertPtr server = MakeCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), kServerExtensions);
    if (!server) {
        error = "cannot make the test server certificate";
        return false;
    }
    // The paths are set before the files are written, so they are filled in even when writing
    // fails.
    files.caFile = folder + "/ca.pem";
    files.certFile = folder + "/server.pem";
    files.keyFile = folder + "/server-key.pem";
    const bool written =
        WritePem(files.caFile, [&](FILE* f) { return PEM_write_X509(f, ca.get()) == 1; }) &&
        WritePem(files.certFile, [&](FILE* f) { return PEM_write_X509(f, server.get()) == 1; }) &&
        WritePem(files.keyFile, [&](FILE* f) {
            return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
        });
    if (!written) {
        error = "cannot write the test certificates into " + folder;
    }
    return written;
}
