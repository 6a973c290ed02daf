/*
 * Starts the game server as a child process and runs the client in the test's own process against
 * it, then feeds that client mouse, touch and key events. The server's constructor reads the
 * chosen port from the program's output, and the driver builds the client's `--server=` argument
 * from it, so the server has to come first. Lookups scan the shell's widget tree afresh on each
 * poll. The waits run the Qt event loop, which also moves frames, network traffic and log lines
 * while the test stands still.
 */
#include "support/app_driver.h"

#include "app/client_services.h"
#include "app/shell.h"
#include "main/app_screens.h"
#include "net/websocket_transport.h"
#include "ui/overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointingDevice>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QWindow>

using gt::app_screens;

// ---- the server ----------------------------------------------------------------------------------

struct ServerProcess::Parts {
    // Declared before the process, so it is destroyed after it and the directory outlives the
    // program that writes there.
    QTemporaryDir data;
    QProcess process;
    QString output;
    // Stays 0 until the listening line has been read; running() is false as long as it is 0.
    int port = 0;
};

ServerProcess::ServerProcess()
    : ServerProcess(Options{}) {}

ServerProcess::ServerProcess(const Options& options)
    : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.process.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system choose a free port, so servers of parallel tests do not collide; the
    // real number comes from the output below.
    QStringList args{"--listen", "127.0.0.1:0", "--data", p.data.path(), "--threads", "2", "--timescale",
                     QString::number(options.timescale)};
    // No operator listener: its fixed default port would clash between servers of tests run at once.
    args << QStringLiteral("--metrics-listen") << QStringLiteral("off");
    args << (options.bots ? QStringLiteral("--bots") : QStringLiteral("--no-bots"));
    p.process.start(QStringLiteral(GLOAMTIDE_SERVER_PROGRAM), args);
    // A failed start leaves the object usable with port 0 instead of throwing, so callers check
    // running().
    if (!p.process.waitForStarted(10000)) return;
    static const QRegularExpression listening(QStringLiteral(R"(listening on 127\.0\.0\.1:(\d+))"));
    (void)QTest::qWaitFor(
        [&p] {
            // readAll empties the process's buffer, so the text is added to `output`, from which
            // output() can later return it whole.
            p.output += QString::fromUtf8(p.process.readAll());
            const auto match = listening.match(p.output);
            if (match.hasMatch()) p.port = match.captured(1).toInt();
            // The wait also ends when the program exits, so a start-up failure does not cost the
            // full 15 seconds.
            return p.port > 0 || p.process.state() == QProcess::NotRunning;
        },
        15000);
}

ServerProcess::~ServerProcess() {
    if (parts_->process.state() == QProcess::NotRunning) return;
    // The program is asked to exit and gets ten seconds for it; kill is only the fallback.
    parts_->process.terminate();
    if (!parts_->process.waitForFinished(10000)) parts_->process.kill();
}

int ServerProcess::port() const {
    return parts_->port;
}

QString ServerProcess::url() const {
    return QStringLiteral("ws://127.0.0.1:%1/ws").arg(parts_->port);
}

bool ServerProcess::running() const {
    return parts_->port > 0 && parts_->process.state() == QProcess::Running;
}

QString ServerProcess::output() {
    parts_->output += QString::fromUtf8(parts_->process.readAll());
    return parts_->output;
}

// ---- the client ----------------------------------------------------------------------------------

namespace {

// The walk goes from the widget up through its parents, so a button counts as hidden when the
// screen around it is fading, though the button itself is still visible.
bool shown(const QWidget* w) {
    if (!w->isVisible()) return false;
    // An outgoing screen ignores the pointer while it fades; a closing overlay is on its way out.
    for (const QWidget* up = w; up; up = up->parentWidget())
        if (up->testAttribute(Qt::WA_TransparentForMouseEvents) || gt::ui::Overlay::is_closing(up)) return false;
    return true;
}

QString visible_text(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return {};
}

} // namespace

// Members are destroyed in reverse order: the services go before the server they talk to, and the
// data directory goes last.
struct AppDriver::Parts {
    QTemporaryDir data;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<ClientServices> services;
    std::unique_ptr<Shell> shell;
    QStringList log;
    QPointF last_click{-1000, -1000};
    // Invalid until the first click, which therefore never waits for the double-tap window to
    // pass.
    QElapsedTimer since_click;
    bool fingers = false;
};

AppDriver::AppDriver()
    : AppDriver(Options{}) {}

AppDriver::AppDriver(const Options& options)
    : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    p.fingers = options.fingers;
    p.server = std::make_unique<ServerProcess>(ServerProcess::Options{options.bots, options.timescale});
    ClientServices::Options client;
    client.log_dir = p.data.path() + QStringLiteral("/logs");
    client.net.make_socket = [] { return std::make_unique<WebSocketTransport>(); };
    client.net.clock = std::make_shared<SteadyClock>();
    client.net.key_store = std::make_shared<MemoryKeyStore>();
    client.net.data_dir = p.data.path();
    client.net.args = {QStringLiteral("--server=") + p.server->url()};
    // Requests to open a web page do nothing, so a test run starts no browser.
    client.net.open_browser = [](const QUrl&) {};
    client.audio_out = false;
    client.voice = [](Mixer&, int, std::shared_ptr<MonoClock> clock) {
        VoiceEnvironment env;
        env.clock = std::move(clock);
        return env;
    };
    p.services = std::make_unique<ClientServices>(std::move(client));
    // Only lines written after this connection are collected, so it is made as soon as the
    // services exist and before the settings change.
    QObject::connect(&p.services->log(), &Log::line_written, [this](const QString& line, bool) { parts_->log << line; });
    Net& net = p.services->net();
    p.services->loc().set_lang_silently(options.lang);
    // The profile has to be in place before the shell starts, or the client would begin at the
    // welcome screen.
    if (options.profile_done) {
        net.set_player_name(options.name);
        net.set_gender(QStringLiteral("f"));
        net.set_country(QStringLiteral("jo"));
        net.set_avatar(4);
        net.set_profile_done(true);
    }
    net.save_settings();
    p.shell = std::make_unique<Shell>(app_screens());
    p.shell->resize(960, 540);
    p.shell->show();
    (void)QTest::qWaitForWindowExposed(p.shell.get());
    p.shell->start();
    // The shell is the connection's context object, so the connection ends with it and no later
    // tick calls on_frame on a destroyed shell.
    QObject::connect(&p.services->frames(), &FrameClock::tick, p.shell.get(),
                     [this](double, double dt) { parts_->shell->on_frame(dt); });
    p.services->frames().start();
    // The result is not checked: if the control does not appear, the constructor returns after the
    // time-out and the test's next wait fails instead.
    if (options.skip_intro) click(QStringLiteral("skip"));
}

// Ticks stop first, then the shell goes while the services it uses still exist. Widgets queued
// with deleteLater are deleted here as well, since otherwise they could outlive the services.
AppDriver::~AppDriver() {
    parts_->services->frames().stop();
    parts_->shell.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Net& AppDriver::net() {
    return parts_->services->net();
}

Shell& AppDriver::shell() {
    return *parts_->shell;
}

QWidget& AppDriver::window() {
    return *parts_->shell;
}

ServerProcess& AppDriver::server() {
    return *parts_->server;
}

// Names and texts are compared in one pass, so a later label with the same text wins over an
// earlier widget with that object name. The shell itself is not searched.
QWidget* AppDriver::find(const QString& name_or_text) const {
    QWidget* found = nullptr;
    // The last match in tree order is the one drawn on top.
    for (QWidget* w : parts_->shell->findChildren<QWidget*>()) {
        if (!shown(w)) continue;
        if (w->objectName() == name_or_text || (!name_or_text.isEmpty() && visible_text(w) == name_or_text)) found = w;
    }
    return found;
}

QWidget* AppDriver::wait_for(const QString& name_or_text, int timeout_ms) {
    QWidget* found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = find(name_or_text)) != nullptr; }, timeout_ms);
    return found;
}

// The control is looked up again on every poll, because a screen may be rebuilt meanwhile.
// `timeout_ms` covers only its appearing and becoming enabled; coming to rest has its own limit in
// the other overload.
bool AppDriver::click(const QString& name_or_text, int timeout_ms) {
    QWidget* control = nullptr;
    const bool ready = QTest::qWaitFor(
        [&] {
            control = find(name_or_text);
            return control && control->isEnabled();
        },
        timeout_ms);
    return ready && click(control);
}

// The events go to the window at a point, not to the control, so whatever lies on top there
// receives them. True means only that they were sent.
bool AppDriver::click(QWidget* control) {
    if (!control) return false;
    Parts& p = *parts_;
    // A person waits for a control that slides or pops in to come to rest: its place unchanged for
    // a quarter of a second (on a busy machine frames come late, so a shorter look can be fooled).
    QPointer<QWidget> alive(control);
    // The place is taken in shell coordinates, so the sliding of a parent counts as movement too.
    QPoint at = control->mapTo(p.shell.get(), control->rect().center());
    QElapsedTimer still;
    still.start();
    QElapsedTimer waited;
    waited.start();
    // A move seen after 100 ms restarts the quarter second, so the click comes at about 350 ms at
    // the earliest. A control that never rests is clicked at its last seen place once TIMEOUT_MS
    // is over.
    while (still.elapsed() < 250 && waited.elapsed() < TIMEOUT_MS) {
        QTest::qWait(25);
        // qWait runs the event loop, in which the control may be deleted; mapping its position
        // afterwards would use a dangling pointer.
        if (!alive) return false;
        const QPoint now = control->mapTo(p.shell.get(), control->rect().center());
        if (now != at) {
            at = now;
            still.restart();
        }
    }
    // A person's second tap on the same spot comes after the double-tap window.
    if (p.since_click.isValid() && QLineF(p.last_click, at).length() < Shell::DOUBLE_TAP_PX &&
        p.since_click.elapsed() < Shell::DOUBLE_TAP_MS + 40)
        QTest::qWait(int(Shell::DOUBLE_TAP_MS + 40 - p.since_click.elapsed()));
    if (p.fingers) {
        static QPointingDevice* touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
        // Each touch sequence is sent when its temporary object dies at the end of the statement,
        // so the press arrives before the release.
        QTest::touchEvent(p.shell.get(), touch).press(0, at, p.shell.get());
        QTest::touchEvent(p.shell.get(), touch).release(0, at, p.shell.get());
    } else {
        QWindow* window = p.shell->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }
    p.last_click = at;
    p.since_click.start();
    return true;
}

// The text is typed at the field's cursor; what the field already holds is not cleared first.
bool AppDriver::type(const QString& field_name, const QString& text, int timeout_ms) {
    QWidget* field = wait_for(field_name, timeout_ms);
    if (!field || !click(field)) return false;
    // An offscreen window is never active, so its fields may not take focus from a click.
    if (!QTest::qWaitFor([field] { return field->hasFocus(); }, 1000)) field->setFocus();
    QTest::keyClicks(field, text);
    return true;
}

bool AppDriver::wait_screen(Screen::Kind kind, int timeout_ms) {
    return QTest::qWaitFor(
        [&] {
            // There may be no current screen for a moment, which counts as not there yet.
            Screen* s = parts_->shell->current_screen();
            return s && s->kind() == kind;
        },
        timeout_ms);
}

// The whole log is searched from its start on each poll, so a line written before the call
// satisfies it at once.
bool AppDriver::wait_log(const QRegularExpression& line, int timeout_ms) {
    return QTest::qWaitFor(
        [&] {
            for (const QString& l : parts_->log)
                if (line.match(l).hasMatch()) return true;
            return false;
        },
        timeout_ms);
}

bool AppDriver::wait(const std::function<bool()>& condition, int timeout_ms) {
    return QTest::qWaitFor(condition, timeout_ms);
}

QStringList AppDriver::log_lines() const {
    return parts_->log;
}

void AppDriver::back() {
    QTest::keyClick(parts_->shell->windowHandle(), Qt::Key_Escape);
}
