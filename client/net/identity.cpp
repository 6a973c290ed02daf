/*
 * Draws random bytes from OpenSSL, or from Qt's system generator if that fails, and writes them as
 * hex text for ids, secrets and link keys.
 */
#include "net/identity.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/rand.h>

namespace identity {

QByteArray random_bytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) {
        // The system generator is cryptographically secure as well.
        QRandomGenerator::system()->generate(out.begin(), out.end());
    }
    return out;
}

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// Needs 16 bytes; the cuts at 8, 12, 16 and 20 use up their 32 digits.
QString account_id_from(const QByteArray& bytes16) {
    const QString digits = hex(bytes16);
    return digits.mid(0, 8) + QLatin1Char('-') + digits.mid(8, 4) + QLatin1Char('-') + digits.mid(12, 4) +
           QLatin1Char('-') + digits.mid(16, 4) + QLatin1Char('-') + digits.mid(20, 12);
}

QString new_account_id() {
    return account_id_from(random_bytes(16));
}

QString new_account_secret() {
    return hex(random_bytes(32));
}

QString new_link_nonce() {
    return hex(random_bytes(16));
}

QString new_link_key() {
    return hex(random_bytes(32));
}

QString link_key_digest(const QString& key) {
    // Hashes the 64 hex characters, not the 32 bytes they stand for, so a comparison must hash the
    // same text.
    return hex(QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Sha256));
}

} // namespace identity
