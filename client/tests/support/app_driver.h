#pragma once

#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/screen.h"

class Net;
class Shell;
class QWidget;
class QLineEdit;

// The real game server program on a free loopback port, started and stopped by the test.
class ServerProcess {
public:
    struct Options {
        bool bots = true;
        // The server multiplies its timers by this: a small value makes a whole game take seconds.
        double timescale = 0.1;
    };
    explicit ServerProcess(const Options& options);
    ServerProcess();
    ~ServerProcess();
    int port() const;
    QString url() const;
    bool running() const;
    QString output();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Drives the real client (its services and shell, in this process, with a fresh data directory)
// against a real server like a person: finds controls by object name or visible text, clicks them
// at their centre through the window, types into fields, and waits for screens, controls and log
// lines with generous time-outs.
class AppDriver {
public:
    struct Options {
        QString lang = QStringLiteral("en");
        // Start with a finished profile (name, portrait, country) instead of the welcome screen.
        bool profile_done = false;
        QString name = QStringLiteral("Layla");
        bool bots = true;
        // The server multiplies its timers by this: a small value makes a whole game take seconds.
        double timescale = 0.1;
        // Skip the intro and loading at once (most tests start from the screen after them).
        bool skip_intro = true;
        // Every click is a finger's tap on a touch screen, through Qt's touch path.
        bool fingers = false;
    };
    // Generous: a busy two-core machine may take many seconds for what takes one here.
    static constexpr int TIMEOUT_MS = 45000;

    explicit AppDriver(const Options& options);
    AppDriver();
    ~AppDriver();

    Net& net();
    Shell& shell();
    QWidget& window();
    ServerProcess& server();

    // The visible control named `name` (object name) or showing that text, on top; null when none.
    QWidget* find(const QString& name_or_text) const;
    QWidget* wait_for(const QString& name_or_text, int timeout_ms = TIMEOUT_MS);
    // Waits for the control, then presses and releases the primary button at its centre (or taps
    // it with a finger, with the fingers option).
    bool click(const QString& name_or_text, int timeout_ms = TIMEOUT_MS);
    bool click(QWidget* control);
    // Clicks the field and types the text into it.
    bool type(const QString& field_name, const QString& text, int timeout_ms = TIMEOUT_MS);
    bool wait_screen(Screen::Kind kind, int timeout_ms = TIMEOUT_MS);
    bool wait_log(const QRegularExpression& line, int timeout_ms = TIMEOUT_MS);
    bool wait(const std::function<bool()>& condition, int timeout_ms = TIMEOUT_MS);
    // Every log line written since the driver started.
    QStringList log_lines() const;
    // The back request.
    void back();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
