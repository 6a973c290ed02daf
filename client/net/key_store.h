#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// Where the key that seals the settings file's credentials is kept.
class KeyStore {
public:
    enum class Status { Found, Missing, Unavailable };
    struct Lookup {
        Status status = Status::Unavailable;
        QByteArray key;
    };

    virtual ~KeyStore() = default;
    virtual Lookup read_key(const QString& name) = 0;
    virtual bool write_key(const QString& name, const QByteArray& key) = 0;
};

// For tests, and for a run whose other stores all failed.
class MemoryKeyStore : public KeyStore {
public:
    Lookup read_key(const QString& name) override;
    bool write_key(const QString& name, const QByteArray& key) override;

private:
    QHash<QString, QByteArray> keys_;
};

// One file per key, readable by the user only, in a directory of the per-user data directory.
class FileKeyStore : public KeyStore {
public:
    explicit FileKeyStore(QString dir)
        : dir_(std::move(dir)) {}
    Lookup read_key(const QString& name) override;
    bool write_key(const QString& name, const QByteArray& key) override;

private:
    QString path_of(const QString& name) const;
    QString dir_;
};

// The system keychain through QtKeychain (Secret Service, macOS Keychain, Windows Credential
// Manager, Android Keystore). Its jobs are asynchronous; each call waits at most timeout_ms.
class KeychainKeyStore : public KeyStore {
public:
    explicit KeychainKeyStore(QString service, int timeout_ms = 4000)
        : service_(std::move(service))
        , timeout_ms_(timeout_ms) {}
    Lookup read_key(const QString& name) override;
    bool write_key(const QString& name, const QByteArray& key) override;

private:
    QString service_;
    int timeout_ms_;
};

// Prefers the primary store and falls back to the secondary one where the primary is missing or
// broken, with one warning in the log for the run.
class FallbackKeyStore : public KeyStore {
public:
    FallbackKeyStore(std::unique_ptr<KeyStore> primary, std::unique_ptr<KeyStore> fallback)
        : primary_(std::move(primary))
        , fallback_(std::move(fallback)) {}
    Lookup read_key(const QString& name) override;
    bool write_key(const QString& name, const QByteArray& key) override;

private:
    void warn_once();
    std::unique_ptr<KeyStore> primary_;
    std::unique_ptr<KeyStore> fallback_;
    bool primary_broken_ = false;
    bool warned_ = false;
};
