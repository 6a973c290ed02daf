#pragma once

// The real game server program on 127.0.0.1 (GLOAMTIDE_SERVER), started and stopped by a test.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The server program with a data directory of its own, on a port it chose and printed.
struct RealServer {
    QTemporaryDir data;
    QProcess process;
    QString output;
    int port = 0;

    // On `listen` (a port it chooses by default); the port it listens on is read from what it prints.
    bool start(const QStringList& more = {}, const QString& listen = QStringLiteral("127.0.0.1:0")) {
        const QString program = qEnvironmentVariable("GLOAMTIDE_SERVER");
        if (!QFileInfo::exists(program)) return false;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, QStringList{"--listen", listen, "--data", data.path(), "--no-bots",
                                           "--threads", "2", "--metrics-listen", "off"} +
                                   more);
        if (!process.waitForStarted(10000)) return false;
        const QRegularExpression listening(R"(listening on 127\.0\.0\.1:(\d+))");
        QElapsedTimer waited;
        waited.start();
        while (port == 0 && waited.elapsed() < 10000) {
            process.waitForReadyRead(100);
            output += QString::fromUtf8(process.readAll());
            const auto match = listening.match(output);
            if (match.hasMatch()) port = match.captured(1).toInt();
        }
        return port > 0;
    }
    // Reads what it prints until `pattern` shows (or `ms` pass).
    bool wait_for_output(const QRegularExpression& pattern, int ms = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (!pattern.match(output).hasMatch() && waited.elapsed() < ms) {
            process.waitForReadyRead(100);
            output += QString::fromUtf8(process.readAll());
        }
        return pattern.match(output).hasMatch();
    }
    ~RealServer() {
        process.terminate();
        process.waitForFinished(10000);
    }
};
