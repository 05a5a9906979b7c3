#include "host/host_identity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>

// Only the types and signatures of OpenSSL are taken from its headers: the library itself is
// opened at run time, so a host that never makes a key never loads it.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>

namespace qvo {

namespace {

// The functions of libcrypto a new identity needs, resolved by name.
struct Crypto {
    decltype(&EVP_PKEY_Q_keygen) keygen = nullptr;
    decltype(&EVP_PKEY_free) pkeyFree = nullptr;
    decltype(&X509_new) x509New = nullptr;
    decltype(&X509_free) x509Free = nullptr;
    decltype(&X509_set_version) setVersion = nullptr;
    decltype(&X509_get_serialNumber) serialNumber = nullptr;
    decltype(&ASN1_INTEGER_set) integerSet = nullptr;
    decltype(&X509_getm_notBefore) notBefore = nullptr;
    decltype(&X509_getm_notAfter) notAfter = nullptr;
    decltype(&X509_gmtime_adj) gmtimeAdj = nullptr;
    decltype(&X509_set_pubkey) setPubkey = nullptr;
    decltype(&X509_get_subject_name) subjectName = nullptr;
    decltype(&X509_NAME_add_entry_by_txt) addNameEntry = nullptr;
    decltype(&X509_set_issuer_name) setIssuerName = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&X509_sign) sign = nullptr;
    decltype(&BIO_s_mem) bioMemMethod = nullptr;
    decltype(&BIO_new) bioNew = nullptr;
    decltype(&BIO_ctrl) bioCtrl = nullptr;
    decltype(&BIO_free) bioFree = nullptr;
    decltype(&PEM_write_bio_PrivateKey) writeKey = nullptr;
    decltype(&PEM_write_bio_X509) writeCert = nullptr;
    decltype(&PEM_write_bio_PUBKEY) writePublicKey = nullptr;

    bool resolve(QLibrary &library)
    {
        bool all = true;
        const auto get = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            all = all && function;
        };
        get(keygen, "EVP_PKEY_Q_keygen");
        get(pkeyFree, "EVP_PKEY_free");
        get(x509New, "X509_new");
        get(x509Free, "X509_free");
        get(setVersion, "X509_set_version");
        get(serialNumber, "X509_get_serialNumber");
        get(integerSet, "ASN1_INTEGER_set");
        get(notBefore, "X509_getm_notBefore");
        get(notAfter, "X509_getm_notAfter");
        get(gmtimeAdj, "X509_gmtime_adj");
        get(setPubkey, "X509_set_pubkey");
        get(subjectName, "X509_get_subject_name");
        get(addNameEntry, "X509_NAME_add_entry_by_txt");
        get(setIssuerName, "X509_set_issuer_name");
        get(sha256, "EVP_sha256");
        get(sign, "X509_sign");
        get(bioMemMethod, "BIO_s_mem");
        get(bioNew, "BIO_new");
        get(bioCtrl, "BIO_ctrl");
        get(bioFree, "BIO_free");
        get(writeKey, "PEM_write_bio_PrivateKey");
        get(writeCert, "PEM_write_bio_X509");
        get(writePublicKey, "PEM_write_bio_PUBKEY");
        return all;
    }

    // What `write` puts into a memory BIO, as bytes; empty when it fails.
    template <typename Write>
    QByteArray toPem(Write write) const
    {
        BIO *bio = bioNew(bioMemMethod());
        if (!bio)
            return {};
        QByteArray pem;
        if (write(bio) == 1) {
            char *data = nullptr;
            const long size = bioCtrl(bio, BIO_CTRL_INFO, 0, &data);
            if (size > 0 && data)
                pem = QByteArray(data, size);
        }
        bioFree(bio);
        return pem;
    }
};

struct NewIdentity {
    QByteArray keyPem;
    QByteArray certPem;
    QByteArray publicKeyPem;
};

std::optional<NewIdentity> makeIdentity(const QString &commonName, QString *error)
{
    QLibrary library(QStringLiteral("crypto"), 3);
    Crypto crypto;
    if (!library.load() || !crypto.resolve(library)) {
        *error = QStringLiteral("OpenSSL 3 (libcrypto.so.3) could not be opened: %1")
                     .arg(library.errorString());
        return std::nullopt;
    }
    const std::unique_ptr<EVP_PKEY, decltype(crypto.pkeyFree)> key(
        crypto.keygen(nullptr, nullptr, "EC", "P-256"), crypto.pkeyFree);
    const std::unique_ptr<X509, decltype(crypto.x509Free)> cert(crypto.x509New(), crypto.x509Free);
    if (!key || !cert) {
        *error = QStringLiteral("OpenSSL could not make an EC P-256 key");
        return std::nullopt;
    }
    // A random positive serial, so two certificates of this host never share one.
    const long serial = long(QRandomGenerator::system()->generate64() >> 1);
    const QByteArray name = commonName.left(64).toUtf8();
    const long validSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(kHostCertificateValidity).count();
    X509_NAME *subject = crypto.subjectName(cert.get());
    // A clock a little behind the controller's must not make a new certificate "not yet valid".
    const bool made =
        crypto.setVersion(cert.get(), 2) == 1 &&
        crypto.integerSet(crypto.serialNumber(cert.get()), serial) == 1 &&
        crypto.gmtimeAdj(crypto.notBefore(cert.get()), -3600) &&
        crypto.gmtimeAdj(crypto.notAfter(cert.get()), validSeconds) &&
        crypto.setPubkey(cert.get(), key.get()) == 1 && subject &&
        crypto.addNameEntry(subject, "CN", MBSTRING_UTF8,
                            reinterpret_cast<const unsigned char *>(name.constData()),
                            int(name.size()), -1, 0) == 1 &&
        crypto.setIssuerName(cert.get(), subject) == 1 &&
        crypto.sign(cert.get(), key.get(), crypto.sha256()) > 0;
    NewIdentity identity{
        .keyPem = crypto.toPem([&](BIO *bio) {
            return crypto.writeKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        }),
        .certPem = crypto.toPem([&](BIO *bio) { return crypto.writeCert(bio, cert.get()); }),
        .publicKeyPem =
            crypto.toPem([&](BIO *bio) { return crypto.writePublicKey(bio, key.get()); }),
    };
    if (!made || identity.keyPem.isEmpty() || identity.certPem.isEmpty() ||
        identity.publicKeyPem.isEmpty()) {
        *error = QStringLiteral("OpenSSL could not make the host's certificate");
        return std::nullopt;
    }
    return identity;
}

// Writes `bytes` to `path` through a new file that only its owner may read, replacing it whole.
bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return false;
    }
    file.close();
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    // An identity file is a few hundred bytes; anything far larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return {};
    return file.readAll();
}

// The DER bytes of the first PEM block labelled `label`; empty when there is none.
QByteArray derOfPem(const QByteArray &pem, QByteArrayView label)
{
    const QByteArray begin = "-----BEGIN " + label.toByteArray() + "-----";
    const QByteArray end = "-----END " + label.toByteArray() + "-----";
    const qsizetype from = pem.indexOf(begin);
    const qsizetype to = pem.indexOf(end);
    if (from < 0 || to <= from)
        return {};
    const QByteArray body = pem.mid(from + begin.size(), to - from - begin.size()).trimmed();
    auto der = QByteArray::fromBase64Encoding(QByteArray(body).replace('\n', "").replace('\r', ""),
                                              QByteArray::AbortOnBase64DecodingErrors);
    return der ? der.decoded : QByteArray();
}

// An EC P-256 public key's SPKI ends in its point, uncompressed: 0x04 and two 32-byte numbers.
constexpr qsizetype kEcPointBytes = 65;

// Whether the three files are one identity, told without a TLS library: the certificate carries
// the public key file's SPKI as it is, and the private key (PKCS#8, as OpenSSL writes it) carries
// the same public point. A set mixed by an interrupted write, two hosts writing at once or a file
// copied from elsewhere is never taken for one.
bool isOneIdentity(const QByteArray &keyPem, const QByteArray &certPem, const QByteArray &publicPem)
{
    const QByteArray spki = derOfPem(publicPem, "PUBLIC KEY");
    const QByteArray cert = derOfPem(certPem, "CERTIFICATE");
    const QByteArray key = derOfPem(keyPem, "PRIVATE KEY");
    return spki.size() > kEcPointBytes && !cert.isEmpty() && !key.isEmpty() &&
           cert.contains(spki) && key.contains(spki.right(kEcPointBytes));
}

// Makes the folder that holds the private key, readable by its owner only, whatever the umask.
bool makePrivateFolder(const QString &directory)
{
    if (QFileInfo(directory).isDir())
        return true;
    const QFileInfo info(directory);
    return QDir().mkpath(info.absolutePath()) &&
           QDir().mkdir(info.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
}

} // namespace

QString defaultHostIdentityDirectory()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Qovara"), QStringLiteral("Qovara"));
    return QFileInfo(settings.fileName()).absolutePath();
}

QByteArray keyPinOfPublicKeyPem(const QByteArray &pem)
{
    const QByteArray der = derOfPem(pem, "PUBLIC KEY");
    return der.isEmpty() ? QByteArray() : QCryptographicHash::hash(der, QCryptographicHash::Sha256);
}

std::optional<HostIdentity> loadOrCreateHostIdentity(const QString &directory,
                                                     const QString &commonName, QString *error)
{
    const QDir dir(directory);
    const QString keyPath = dir.filePath(QLatin1String(kHostKeyFile));
    const QString certPath = dir.filePath(QLatin1String(kHostCertificateFile));
    const QString publicPath = dir.filePath(QLatin1String(kHostPublicKeyFile));

    if (!makePrivateFolder(directory)) {
        *error = QStringLiteral("The host's TLS identity could not be stored in %1").arg(directory);
        return std::nullopt;
    }
    // Two hosts starting at once take turns: the second reads what the first made.
    QLockFile lock(dir.filePath(QStringLiteral("host-identity.lock")));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) {
        *error = QStringLiteral("The host's TLS identity in %1 is locked").arg(directory);
        return std::nullopt;
    }

    const QByteArray keyPem = readSmallFile(keyPath);
    const QByteArray certPem = readSmallFile(certPath);
    const QByteArray publicPem = readSmallFile(publicPath);
    if (isOneIdentity(keyPem, certPem, publicPem))
        return HostIdentity{.keyPem = keyPem,
                            .certPem = certPem,
                            .keyPin = keyPinOfPublicKeyPem(publicPem)};

    // Missing, damaged or mixed: a new identity replaces the whole set. Each file is replaced
    // whole; a set left half-written by a crash is mixed, and is made again at the next start.
    const auto made = makeIdentity(commonName, error);
    if (!made)
        return std::nullopt;
    if (!writePrivateFile(keyPath, made->keyPem) || !writePrivateFile(certPath, made->certPem) ||
        !writePrivateFile(publicPath, made->publicKeyPem)) {
        *error = QStringLiteral("The host's TLS identity could not be stored in %1").arg(directory);
        return std::nullopt;
    }
    return HostIdentity{.keyPem = made->keyPem,
                        .certPem = made->certPem,
                        .keyPin = keyPinOfPublicKeyPem(made->publicKeyPem)};
}

} // namespace qvo
