#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

// The diagnostic log: stamped lines to standard output (info) or standard error (warn), mirrored
// into this run's file in LOG_DIR, and the recent files collected for support.
class Log : public QObject {
    Q_OBJECT

public:
    static constexpr int TAIL_LINES = 250;
    // Earlier runs' files kept beside the current one; older ones are deleted at start.
    static constexpr int KEEP_EARLIER = 5;
    static inline const QString STEM = QStringLiteral("gloamtide");

    // Opens this run's file in log_dir, renaming the previous run's file with its time stamp.
    explicit Log(const QString& log_dir = default_dir(), QObject* parent = nullptr);
    ~Log() override;

    static Log& instance();
    static bool exists();

    // "logs" in the per-user data directory.
    static QString default_dir();

    // Both work before any Log exists (then only the standard streams receive the line).
    static void info(const QString& text);
    static void warn(const QString& text);

    // The current run's file and the earlier runs' files, newest first.
    QStringList log_files() const;
    QString collect() const;
    void copy_to_clipboard() const;
    // "start <app> <version>, Android <os>, <model>"
    void write_start_line();

    QString current_file() const;

signals:
    void line_written(const QString& line, bool warning);

private:
    static void write(const QString& text, bool warning);
    void rotate_previous();
    void prune_earlier();
    static QString tail_of(const QString& path);

    QString dir_;
    QFile file_;
};
