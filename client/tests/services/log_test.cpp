/*
 * Checks Log against temporary directories: what it writes, which files it keeps and what collect
 * returns. Files of earlier runs have to be on disk before the Log is built, because its
 * constructor renames the previous gloamtide.log and prunes the oldest. While a Log exists, the
 * static Log::info and Log::warn and Qt's own messages reach its file, and its signal hands lines
 * to a listener. The tests read the file back while the Log is still open, so they rely on lines
 * being written out at once.
 */
#include "diag/log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Lines are numbered from 1, so a test can tell exactly where a tail begins. The file is closed on
// return, before any Log is built over it. A failed ASSERT leaves only this helper, not the
// calling test.
void write_lines(const QString& path, int count, const QString& tag) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i)
        file.write(QStringLiteral("%1 line %2\n").arg(tag).arg(i).toUtf8());
}

TEST(Log, LinesAreStampedAndWrittenToThisRunsFile) {
    QTemporaryDir dir;
    Log log(dir.path() + "/logs");
    QStringList seen;
    QObject::connect(&log, &Log::line_written, [&](const QString& line, bool) { seen << line; });
    Log::info("hello");
    Log::warn("careful");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(QRegularExpression(R"(^\[\d\d:\d\d:\d\d\] hello$)").match(seen[0]).hasMatch());
    QFile file(log.current_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("] hello\n"));
    // A warning carries its prefix before the time stamp, not after it.
    EXPECT_TRUE(text.contains("WARNING: [")) << text.toStdString();
}

TEST(Log, CollectWithoutALogDirectory) {
    QTemporaryDir dir;
    // With an empty directory name there is no file to read, and collect returns a fixed text in
    // its place.
    Log log("");
    EXPECT_EQ(log.collect(), "(no log file)");
}

TEST(Log, EarlierRunsAreRenamedAndTheOldestPruned) {
    QTemporaryDir dir;
    const QString logs = dir.path() + "/logs";
    QDir().mkpath(logs);
    for (int i = 0; i < 7; ++i)
        write_lines(logs + QStringLiteral("/gloamtide_2026-01-0%1_10.00.00.log").arg(i + 1), 1, "old");
    // Once renamed, this file joins the seven dated ones as the newest of eight earlier runs. The
    // list runs from newest to oldest and ends at 2026-01-04, so the files of the first three days
    // are the ones pruned.
    write_lines(logs + "/gloamtide.log", 3, "previous");
    write_lines(logs + "/notes.txt", 1, "other");
    Log log(logs);
    const QStringList files = log.log_files();
    ASSERT_EQ(files.size(), 1 + Log::KEEP_EARLIER);
    EXPECT_EQ(files[0], "gloamtide.log");
    // The previous run's file is the newest earlier one, named by its time.
    EXPECT_TRUE(QRegularExpression(R"(^gloamtide_\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d\.log$)")
                    .match(files[1])
                    .hasMatch());
    EXPECT_EQ(files.last(), "gloamtide_2026-01-04_10.00.00.log");
    EXPECT_FALSE(QFile::exists(logs + "/gloamtide_2026-01-01_10.00.00.log"));
    // Pruning leaves files alone that do not follow the log naming.
    EXPECT_TRUE(QFile::exists(logs + "/notes.txt"));
}

TEST(Log, CollectTakesTheCurrentAndTheNewestEarlierFilesTails) {
    QTemporaryDir dir;
    const QString logs = dir.path() + "/logs";
    QDir().mkpath(logs);
    write_lines(logs + "/gloamtide_2026-01-01_10.00.00.log", 5, "oldest");
    write_lines(logs + "/gloamtide_2026-01-02_10.00.00.log", 10, "older");
    write_lines(logs + "/gloamtide_2026-01-03_10.00.00.log", 300, "newer");
    Log log(logs);
    Log::info("now");
    const QString text = log.collect();
    // Splitting at the marker that opens each header leaves blocks that begin with the file name.
    const QStringList blocks = text.split(QRegularExpression("(?m)^===== "), Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 2) << text.toStdString();
    EXPECT_TRUE(blocks[0].startsWith("gloamtide.log =====\n"));
    EXPECT_TRUE(blocks[0].contains("] now"));
    EXPECT_TRUE(blocks[1].startsWith("gloamtide_2026-01-03_10.00.00.log =====\n"));
    EXPECT_FALSE(text.contains("older"));
    EXPECT_FALSE(text.contains("newer line 50\n"));
    EXPECT_TRUE(text.contains("newer line 51\n"));
    EXPECT_TRUE(text.endsWith("newer line 300"));
    // One line break ends the header and 249 separate the 250 lines. The last line has none after
    // it, so the count is 250.
    EXPECT_EQ(blocks[1].count('\n'), 250);
}

TEST(Log, ASmallFileContributesAllItsLines) {
    QTemporaryDir dir;
    const QString logs = dir.path() + "/logs";
    QDir().mkpath(logs);
    // Building the Log renames this file, so its lines reach collect as the newest earlier run and
    // not as the current one. Ten lines are fewer than the tail limit, so none are cut.
    write_lines(logs + "/gloamtide.log", 10, "prev");
    Log log(logs);
    const QString text = log.collect();
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("prev line %1").arg(i)));
}

TEST(Log, StartLineNamesTheAppAndSays_Android) {
    QTemporaryDir dir;
    Log log(dir.path());
    QString line;
    QObject::connect(&log, &Log::line_written, [&](const QString& l, bool) { line = l; });
    log.write_start_line();
    // The pattern wants a literal question mark before the Android field, and some text in the
    // field after it.
    EXPECT_TRUE(
        QRegularExpression(R"(^\[\d\d:\d\d:\d\d\] start .* \?, Android .+, .+$)").match(line).hasMatch())
        << line.toStdString();
}

} // namespace

namespace {

TEST(Log, QtsOwnWarningsLandInTheFileToo) {
    QTemporaryDir dir;
    Log log(dir.path());
    // Sent through Qt and not through Log, this line gets to the file only because a living Log
    // also receives Qt's messages.
    qWarning("qt says %d", 42);
    QFile file(log.current_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("] qt says 42"));
}

} // namespace

namespace {

// Qt's libraries warn from their own threads (audio, network); such lines reach the file whole.
TEST(Log, LinesFromOtherThreadsArriveWhole) {
    QTemporaryDir dir;
    Log log(dir.path());
    constexpr int THREADS = 4;
    constexpr int LINES = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < LINES; ++i)
                qWarning("thread %d line %d of a warning long enough to interleave", t, i);
        });
    }
    // All threads have to finish before the file is read and before the Log goes away, since they
    // write through it.
    for (std::thread& thread : threads)
        thread.join();
    QFile file(log.current_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Anchored at both ends, the pattern fails on a line that was split or run together with
    // another.
    const QRegularExpression whole(
        R"(^WARNING: \[\d\d:\d\d:\d\d\] thread \d line \d+ of a warning long enough to interleave$)");
    // 4 threads with 200 lines each give 800. The exact count also shows that building a Log
    // writes no line of its own.
    ASSERT_EQ(lines.size(), THREADS * LINES);
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

} // namespace
