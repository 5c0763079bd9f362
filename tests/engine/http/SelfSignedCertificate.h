/*
 * Builds a P-256 key and an X.509 certificate for it when constructed, valid for an hour, and
 * frees both when destroyed.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace engine_testing {

// A self-signed certificate for 127.0.0.1, made in memory: nothing on the machine vouches for it.
struct SelfSignedCertificate {
    X509* certificate = X509_new();
    EVP_PKEY* key = EVP_EC_gen("P-256");

    SelfSignedCertificate() {
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject, and the signature below is made with the certificate's own key:
        // that is what makes it self-signed. Signing comes last because it covers the fields set
        // above.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    // Two copies would free the same handles twice.
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;
};

}  // namespace engine_testing
