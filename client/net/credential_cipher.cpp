/*
 * Turns a string into a sealed text value and back with AES-256-GCM through OpenSSL's EVP calls.
 * Both directions feed the context in the same order: key and nonce, then the field name as
 * associated data, then the text. Failure gives an empty string from seal and nullopt from open,
 * so callers must check before storing or using a result.
 */
#include "net/credential_cipher.h"

#include "net/identity.h"

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int NONCE_BYTES = 12;
constexpr int TAG_BYTES = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
const unsigned char* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

} // namespace

CredentialCipher::CredentialCipher(QByteArray key)
    : key_(std::move(key)) {}

QString CredentialCipher::seal(const QString& plain, const QString& field) const {
    // AES-256 reads 32 bytes from the key pointer without being told its length, so a shorter key
    // must stop here.
    if (key_.size() != KEY_BYTES) return {};
    // GCM must not see the same nonce twice under one key, so each seal draws a new one.
    const QByteArray nonce = identity::random_bytes(NONCE_BYTES);
    const QByteArray text = plain.toUtf8();
    const QByteArray aad = field.toUtf8();
    QByteArray out(text.size() + TAG_BYTES, Qt::Uninitialized);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key_), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes(out), &len, bytes(text), static_cast<int>(text.size())) != 1) {
        return {};
    }
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(out) + total, &len) != 1) return {};
    total += len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES, bytes(out) + total) != 1) return {};
    out.truncate(total + TAG_BYTES);
    // A 64-character ASCII secret gives 64 ciphertext bytes, and with nonce and tag 92 bytes,
    // which is 124 base64 characters after the 10 of the prefix.
    return PREFIX + QString::fromLatin1((nonce + out).toBase64());
}

std::optional<QString> CredentialCipher::open(const QString& sealed, const QString& field) const {
    if (key_.size() != KEY_BYTES || !is_sealed(sealed)) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(PREFIX.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // 28 bytes is the smallest blob: nonce and tag around an empty ciphertext.
    if (!decoded || decoded.decoded.size() < NONCE_BYTES + TAG_BYTES) return std::nullopt;
    const QByteArray& blob = decoded.decoded;
    const QByteArray nonce = blob.left(NONCE_BYTES);
    const QByteArray text = blob.mid(NONCE_BYTES, blob.size() - NONCE_BYTES - TAG_BYTES);
    QByteArray tag = blob.right(TAG_BYTES);
    const QByteArray aad = field.toUtf8();
    QByteArray out(text.size() + 1, Qt::Uninitialized);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key_), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(out), &len, bytes(text), static_cast<int>(text.size())) != 1) {
        return std::nullopt;
    }
    const int total = len;
    // The text in out is unverified until EVP_DecryptFinal_ex has checked the tag, so nothing may
    // leave before this passes.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES, bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(out) + total, &len) != 1) {
        return std::nullopt;
    }
    out.truncate(total + len);
    return QString::fromUtf8(out);
}
