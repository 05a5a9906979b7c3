#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace qvo {

// The host's TLS identity: an EC P-256 key, a self-signed certificate for it, and the pin a QR
// code carries, the SHA-256 of the public key (SPKI DER), so a renewed certificate for the same
// key keeps the pin.
struct HostIdentity {
    QByteArray keyPem;  // PKCS#8 private key, PEM
    QByteArray certPem; // X.509 certificate, PEM
    QByteArray keyPin;  // 32 bytes
};

// How long a new certificate is valid.
inline constexpr std::chrono::hours kHostCertificateValidity = std::chrono::hours(24 * 3650);

// The file names of the identity inside its folder; each is written with mode 0600.
inline constexpr char kHostKeyFile[] = "host-identity-key.pem";
inline constexpr char kHostCertificateFile[] = "host-identity-cert.pem";
inline constexpr char kHostPublicKeyFile[] = "host-identity-public.pem";

// The folder beside this computer's Qovara settings.
QString defaultHostIdentityDirectory();

// Reads the identity kept in `directory`, making and storing a new one first when any of its
// files is missing or unreadable, or the three are not one identity (the certificate and the
// private key must carry the public key file's key). The folder is made readable by its owner
// only, and a lock file in it makes two hosts starting at once share one identity. Making one
// opens the system's OpenSSL 3 (libcrypto) for that moment; reading one needs no TLS library at
// all (the pin comes from the public key file). Gives nothing, with the reason in `error`, when
// it can be neither read nor made.
std::optional<HostIdentity> loadOrCreateHostIdentity(const QString &directory,
                                                     const QString &commonName, QString *error);

// The pin of a public key in PEM ("-----BEGIN PUBLIC KEY-----", SPKI); empty when it is not one.
QByteArray keyPinOfPublicKeyPem(const QByteArray &pem);

} // namespace qvo
