#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Seals credentials for the settings file with AES-256-GCM. A sealed value reads
// "sealed:v1:<base64 of nonce | ciphertext | tag>"; the field name is bound in as associated
// data, so a value moved to another field does not open.
class CredentialCipher {
public:
    static constexpr int KEY_BYTES = 32;
    static inline const QString PREFIX = QStringLiteral("sealed:v1:");

    explicit CredentialCipher(QByteArray key);

    static bool is_sealed(const QString& stored) { return stored.startsWith(PREFIX); }

    QString seal(const QString& plain, const QString& field) const;
    // Nothing when the value was sealed with another key or was altered.
    std::optional<QString> open(const QString& sealed, const QString& field) const;

private:
    QByteArray key_;
};
