#include "net/key_store.h"

#include "diag/log.h"
#include "net/file_name.h"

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
    // Spaces become '_' as well, as key files have always been named.
    return dir_ + QLatin1Char('/') + file_name_safe(name).replace(QLatin1Char(' '), QLatin1Char('_')) +
           QStringLiteral(".key");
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

struct JobResult {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a QtKeychain job to its end or to the time-out, whichever comes first. The job deletes
// itself when it finishes, so one that outlives the time-out is simply left to end on its own.
JobResult run_job(QKeychain::Job* job, int timeout_ms) {
    JobResult result;
    QEventLoop loop;
    job->setAutoDelete(true);
    // The loop is the context: once it is gone, a late finish reaches nothing here.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&result, &loop](QKeychain::Job* done) {
        result.finished = true;
        result.error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) result.data = read->binaryData();
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    job->start();
    if (!result.finished) loop.exec();
    return result;
}

} // namespace

KeyStore::Lookup KeychainKeyStore::read_key(const QString& name) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(name);
    const JobResult result = run_job(job, timeout_ms_);
    if (!result.finished) return {Status::Unavailable, {}};
    if (result.error == QKeychain::EntryNotFound) return {Status::Missing, {}};
    if (result.error != QKeychain::NoError) return {Status::Unavailable, {}};
    return {Status::Found, result.data};
}

bool KeychainKeyStore::write_key(const QString& name, const QByteArray& key) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(name);
    job->setBinaryData(key);
    const JobResult result = run_job(job, timeout_ms_);
    return result.finished && result.error == QKeychain::NoError;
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
