#include "net/key_store.h"

#include "diag/log.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

KeyStore::Lookup MemoryKeyStore::read_key(const QString& name) {
    const auto it = keys_.constFind(name);
    if (it == keys_.constEnd()) return {Status::Missing, {}};
    return {Status::Found, *it};
}

bool MemoryKeyStore::write_key(const QString& name, const QByteArray& key) {
    keys_.insert(name, key);
    return true;
}

QString FileKeyStore::path_of(const QString& name) const {
    // Key names are made by Net from settings file names; anything else in them becomes '_'.
    QString safe = name;
    for (QChar& c : safe) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_') &&
            c != QLatin1Char('.')) {
            c = QLatin1Char('_');
        }
    }
    return dir_ + QLatin1Char('/') + safe + QStringLiteral(".key");
}

KeyStore::Lookup FileKeyStore::read_key(const QString& name) {
    QFile file(path_of(name));
    if (!file.exists()) return {Status::Missing, {}};
    if (!file.open(QIODevice::ReadOnly)) return {Status::Unavailable, {}};
    const QByteArray key = QByteArray::fromBase64(file.readAll().trimmed());
    if (key.isEmpty()) return {Status::Unavailable, {}};
    return {Status::Found, key};
}

bool FileKeyStore::write_key(const QString& name, const QByteArray& key) {
    if (!QDir().mkpath(dir_)) return false;
    QFile::setPermissions(dir_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(path_of(name));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key.toBase64());
    return file.commit();
}

namespace {

// Runs a QtKeychain job to its end or to the time-out, whichever comes first.
bool run_job(QKeychain::Job& job, int timeout_ms) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) loop.exec();
    return finished;
}

} // namespace

KeyStore::Lookup KeychainKeyStore::read_key(const QString& name) {
    QKeychain::ReadPasswordJob job(service_);
    job.setAutoDelete(false);
    job.setKey(name);
    if (!run_job(job, timeout_ms_)) return {Status::Unavailable, {}};
    if (job.error() == QKeychain::EntryNotFound) return {Status::Missing, {}};
    if (job.error() != QKeychain::NoError) return {Status::Unavailable, {}};
    return {Status::Found, job.binaryData()};
}

bool KeychainKeyStore::write_key(const QString& name, const QByteArray& key) {
    QKeychain::WritePasswordJob job(service_);
    job.setAutoDelete(false);
    job.setKey(name);
    job.setBinaryData(key);
    return run_job(job, timeout_ms_) && job.error() == QKeychain::NoError;
}

void FallbackKeyStore::warn_once() {
    if (warned_) return;
    warned_ = true;
    Log::warn(QStringLiteral("no system keychain; keeping the credentials key in a private file"));
}

KeyStore::Lookup FallbackKeyStore::read_key(const QString& name) {
    if (!primary_broken_) {
        const Lookup primary = primary_->read_key(name);
        if (primary.status == Status::Found) return primary;
        if (primary.status == Status::Unavailable) {
            primary_broken_ = true;
            warn_once();
        }
    }
    // A key kept in the fallback on an earlier run without keychain is still found there.
    return fallback_->read_key(name);
}

bool FallbackKeyStore::write_key(const QString& name, const QByteArray& key) {
    if (!primary_broken_ && primary_->write_key(name, key)) return true;
    primary_broken_ = true;
    warn_once();
    return fallback_->write_key(name, key);
}
