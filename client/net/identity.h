#pragma once

#include <QByteArray>
#include <QString>

// Cryptographically strong random values and the forms the account identity takes.
namespace identity {

QByteArray random_bytes(int count);
QString hex(const QByteArray& bytes);
// 16 bytes as 32 lower-case hex digits grouped 8-4-4-4-12.
QString account_id_from(const QByteArray& bytes16);

QString new_account_id();
// 32 bytes as 64 lower-case hex digits.
QString new_account_secret();
// 16 bytes as 32 lower-case hex digits.
QString new_link_nonce();
// 32 bytes as 64 lower-case hex digits: the key that ties a Google link to the browser page it opens.
QString new_link_key();
// The SHA-256 of a link key's text as 64 lower-case hex digits, which is what the server is told.
QString link_key_digest(const QString& key);

} // namespace identity
