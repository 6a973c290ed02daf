#include "diag/log.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRecursiveMutex>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTime>

#include <cstdio>

namespace {

Log* the_log = nullptr;
QtMessageHandler previous_handler = nullptr;
// Recursive: a warning that Qt raises while a line is being written must not wait for itself.
QRecursiveMutex write_mutex;

// Qt's own diagnostics land in the same file as ours.
void qt_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        Log::info(text);
    else
        Log::warn(text);
}

QString device_model() {
    // Desktops expose the model through DMI; elsewhere the CPU architecture is the best we know.
    QFile dmi(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (dmi.open(QIODevice::ReadOnly)) {
        const QString model = QString::fromUtf8(dmi.readAll()).trimmed();
        if (!model.isEmpty()) return model;
    }
    return QSysInfo::currentCpuArchitecture();
}

} // namespace

Log::Log(const QString& log_dir, QObject* parent)
    : QObject(parent)
    , dir_(log_dir) {
    the_log = this;
    previous_handler = qInstallMessageHandler(qt_message);
    if (dir_.isEmpty() || !QDir().mkpath(dir_)) return;
    rotate_previous();
    prune_earlier();
    file_.setFileName(current_file());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot open log file %s\n", qPrintable(file_.fileName()));
    }
}

Log::~Log() {
    if (the_log != this) return;
    qInstallMessageHandler(previous_handler);
    the_log = nullptr;
}

Log& Log::instance() {
    return *the_log;
}

bool Log::exists() {
    return the_log != nullptr;
}

QString Log::default_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
}

QString Log::current_file() const {
    return dir_ + QLatin1Char('/') + STEM + QStringLiteral(".log");
}

void Log::info(const QString& text) {
    write(text, false);
}

void Log::warn(const QString& text) {
    write(text, true);
}

void Log::write(const QString& text, bool warning) {
    const QString line =
        QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), text);
    const QByteArray bytes = (warning ? QByteArrayLiteral("WARNING: ") : QByteArray()) + line.toUtf8() + '\n';
    Log* log = nullptr;
    {
        // Qt's libraries also warn from their own threads; one line at a time reaches the file.
        const QMutexLocker lock(&write_mutex);
        std::FILE* stream = warning ? stderr : stdout;
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
        std::fflush(stream);
        log = the_log;
        if (log && log->file_.isOpen()) {
            log->file_.write(bytes);
            log->file_.flush();
        }
    }
    if (log) emit log->line_written(line, warning);
}

void Log::rotate_previous() {
    const QFileInfo previous(current_file());
    if (!previous.exists()) return;
    // The previous run's file keeps the time it was last written, which sorts runs by name.
    const QString stamp = previous.lastModified().toString(QStringLiteral("yyyy-MM-dd_HH.mm.ss"));
    QString target = dir_ + QLatin1Char('/') + STEM + QLatin1Char('_') + stamp + QStringLiteral(".log");
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = dir_ + QLatin1Char('/') + STEM + QLatin1Char('_') + stamp + QStringLiteral("_%1.log").arg(n);
    }
    QFile::rename(previous.filePath(), target);
}

void Log::prune_earlier() {
    const QStringList files = log_files();
    // The first entry is never the current file here: it was just renamed.
    for (int i = KEEP_EARLIER; i < files.size(); ++i)
        QFile::remove(dir_ + QLatin1Char('/') + files[i]);
}

QStringList Log::log_files() const {
    QDir dir(dir_);
    if (dir_.isEmpty() || !dir.exists()) return {};
    QStringList earlier = dir.entryList({STEM + QStringLiteral("_*.log")}, QDir::Files, QDir::Name);
    std::sort(earlier.begin(), earlier.end(), std::greater<>());
    QStringList out;
    if (QFileInfo::exists(current_file())) out << STEM + QStringLiteral(".log");
    out << earlier;
    return out;
}

QString Log::tail_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(cannot read)");
    QString text = QString::fromUtf8(file.readAll());
    // A final line break ends the last line; it does not start another one.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > TAIL_LINES) lines = lines.mid(lines.size() - TAIL_LINES);
    return lines.join(QLatin1Char('\n'));
}

QString Log::collect() const {
    const QStringList files = log_files();
    if (files.isEmpty()) return QStringLiteral("(no log file)");
    QStringList blocks;
    for (const QString& name : files.mid(0, 2)) {
        blocks << QStringLiteral("===== %1 =====\n").arg(name) + tail_of(dir_ + QLatin1Char('/') + name);
    }
    return blocks.join(QLatin1Char('\n'));
}

void Log::copy_to_clipboard() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::clipboard()->setText(collect());
}

void Log::write_start_line() {
    const QString version = QCoreApplication::applicationVersion();
    info(QStringLiteral("start %1 %2, Android %3, %4")
             .arg(QCoreApplication::applicationName(), version.isEmpty() ? QStringLiteral("?") : version,
                  QSysInfo::prettyProductName(), device_model()));
}
