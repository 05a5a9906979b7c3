#include "host/host_identity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qvo;

// The identity is made with the system's OpenSSL and read back with Qt's TLS backend, the way
// the host's TLS listener reads it.
class TstHostIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void madeOnceKeptPrivateAndReadBack();
    void certificateFields();
    void aMissingFileMakesANewIdentity();
    void aDamagedSetMakesANewIdentity_data();
    void aDamagedSetMakesANewIdentity();
    void theFolderIsPrivateWhateverTheUmask();
    void publicKeyPemGivesThePin_data();
    void publicKeyPemGivesThePin();
};

void TstHostIdentity::madeOnceKeptPrivateAndReadBack()
{
    QTemporaryDir root;
    const QString directory = root.filePath(QStringLiteral("settings/Qovara"));
    QString error;
    const auto made = loadOrCreateHostIdentity(directory, QStringLiteral("Studio"), &error);
    QVERIFY2(made, qPrintable(error));
    for (const char *name : {kHostKeyFile, kHostCertificateFile, kHostPublicKeyFile}) {
        const QFileInfo file(QDir(directory).filePath(QLatin1String(name)));
        QVERIFY2(file.exists(), name);
        QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const auto again = loadOrCreateHostIdentity(directory, QStringLiteral("Studio"), &error);
    QVERIFY(again);
    QCOMPARE(again->keyPem, made->keyPem);
    QCOMPARE(again->certPem, made->certPem);
    QCOMPARE(again->keyPin, made->keyPin);
}

void TstHostIdentity::certificateFields()
{
    QTemporaryDir root;
    QString error;
    const auto identity = loadOrCreateHostIdentity(root.path(), QStringLiteral("Studio Mac"), &error);
    QVERIFY2(identity, qPrintable(error));
    const QSslCertificate certificate(identity->certPem, QSsl::Pem);
    const QSslKey key(identity->keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    QVERIFY(!certificate.isNull());
    QVERIFY(!key.isNull());
    QCOMPARE(key.algorithm(), QSsl::Ec);
    QCOMPARE(key.length(), 256);
    QCOMPARE(certificate.publicKey().algorithm(), QSsl::Ec);
    QVERIFY(certificate.isSelfSigned());
    QCOMPARE(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{"Studio Mac"});
    QCOMPARE(certificate.issuerInfo(QSslCertificate::CommonName), QStringList{"Studio Mac"});
    QCOMPARE(certificate.version(), QByteArray("3"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(certificate.effectiveDate() <= now);
    QVERIFY(certificate.effectiveDate() >= now.addSecs(-3600 - 60));
    QVERIFY(certificate.expiryDate() >= now.addDays(3649));
    QVERIFY(certificate.expiryDate() <= now.addDays(3651));
    // The pin is the hash of the certificate's public key, so a renewed certificate for the
    // same key keeps it.
    QCOMPARE(identity->keyPin, QCryptographicHash::hash(certificate.publicKey().toDer(),
                                                        QCryptographicHash::Sha256));
    QCOMPARE(identity->keyPin.size(), 32);
}

void TstHostIdentity::aMissingFileMakesANewIdentity()
{
    QTemporaryDir root;
    QString error;
    const auto first = loadOrCreateHostIdentity(root.path(), QStringLiteral("A"), &error);
    QVERIFY(first);
    QVERIFY(QFile::remove(QDir(root.path()).filePath(QLatin1String(kHostPublicKeyFile))));
    const auto second = loadOrCreateHostIdentity(root.path(), QStringLiteral("A"), &error);
    QVERIFY(second);
    QVERIFY(second->keyPin != first->keyPin);
    QVERIFY(second->keyPem != first->keyPem);
}

void TstHostIdentity::aDamagedSetMakesANewIdentity_data()
{
    QTest::addColumn<QString>("file");      // the file replaced
    QTest::addColumn<QString>("from");      // "other": the same file of another identity
    QTest::addColumn<bool>("kept");         // the set is still one identity

    QTest::newRow("certificate of another key") << kHostCertificateFile << "other" << false;
    QTest::newRow("private key of another identity") << kHostKeyFile << "other" << false;
    QTest::newRow("public key of another identity") << kHostPublicKeyFile << "other" << false;
    QTest::newRow("certificate cut short") << kHostCertificateFile << "half" << false;
    QTest::newRow("private key cut short") << kHostKeyFile << "half" << false;
    QTest::newRow("public key not PEM") << kHostPublicKeyFile << "garbage" << false;
    QTest::newRow("certificate rewritten the same") << kHostCertificateFile << "same" << true;
}

// A set whose files do not belong together would put an `fp` in the codes that no TLS link can
// meet; it is replaced whole by a new identity whose files agree, as the TLS listener reads them.
void TstHostIdentity::aDamagedSetMakesANewIdentity()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(bool, kept);
    QTemporaryDir root, otherRoot;
    QString error;
    const auto first = loadOrCreateHostIdentity(root.path(), QStringLiteral("A"), &error);
    QVERIFY2(first, qPrintable(error));
    const QString path = QDir(root.path()).filePath(file);
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    QByteArray replacement;
    if (from == QLatin1String("other")) {
        QVERIFY(loadOrCreateHostIdentity(otherRoot.path(), QStringLiteral("B"), &error));
        QFile other(QDir(otherRoot.path()).filePath(file));
        QVERIFY(other.open(QIODevice::ReadOnly));
        replacement = other.readAll();
    } else if (from == QLatin1String("half")) {
        replacement = bytes.left(bytes.size() / 2) + bytes.right(30);
    } else if (from == QLatin1String("garbage")) {
        replacement = "not a key\n";
    } else {
        replacement = bytes;
    }
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(replacement);
    damaged.close();

    const auto second = loadOrCreateHostIdentity(root.path(), QStringLiteral("A"), &error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->keyPin == first->keyPin, kept);
    const QSslCertificate certificate(second->certPem, QSsl::Pem);
    const QSslKey key(second->keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    QVERIFY(!key.isNull());
    QCOMPARE(QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256),
             second->keyPin);
    // What was stored is what is read back next time.
    const auto third = loadOrCreateHostIdentity(root.path(), QStringLiteral("A"), &error);
    QVERIFY(third);
    QCOMPARE(third->keyPin, second->keyPin);
    QCOMPARE(third->keyPem, second->keyPem);
}

void TstHostIdentity::theFolderIsPrivateWhateverTheUmask()
{
    QTemporaryDir root;
    const QString directory = root.filePath(QStringLiteral("config/Qovara"));
    const mode_t previous = umask(0);
    QString error;
    const auto made = loadOrCreateHostIdentity(directory, QStringLiteral("A"), &error);
    umask(previous);
    QVERIFY2(made, qPrintable(error));
    QCOMPARE(QFileInfo(directory).permissions() &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TstHostIdentity::publicKeyPemGivesThePin_data()
{
    QTest::addColumn<QByteArray>("pem");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no end line") << QByteArray("-----BEGIN PUBLIC KEY-----\nAAAA\n") << false;
    QTest::newRow("not base64") << QByteArray("-----BEGIN PUBLIC KEY-----\n@@@@\n-----END PUBLIC KEY-----\n")
                                << false;
    QTest::newRow("private key") << QByteArray("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")
                                 << false;
    QTest::newRow("lines of base64") << QByteArray("-----BEGIN PUBLIC KEY-----\nAAEC\r\nAwQF\n-----END PUBLIC KEY-----\n")
                                     << true;
}

void TstHostIdentity::publicKeyPemGivesThePin()
{
    QFETCH(QByteArray, pem);
    QFETCH(bool, valid);
    const QByteArray pin = keyPinOfPublicKeyPem(pem);
    if (!valid) {
        QVERIFY(pin.isEmpty());
        return;
    }
    QCOMPARE(pin, QCryptographicHash::hash(QByteArray("\x00\x01\x02\x03\x04\x05", 6),
                                           QCryptographicHash::Sha256));
}

QTEST_GUILESS_MAIN(TstHostIdentity)
#include "tst_host_identity.moc"
