/*
 * Starts the client: answers the options that only print, then builds the application, the
 * services and the shell, and runs the event loop. The frame clock owned by the services drives
 * the shell, which receives the time step of each tick. The order of construction matters, since
 * locals are destroyed in reverse: the shell goes before the services, and both before the
 * application object.
 */
#include "app/client_services.h"
#include "app/interface_scale.h"
#include "app/shell.h"
#include "gloamtide/version.h"
#include "main/app_screens.h"
#include "net/file_name.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <cstring>

using gt::app_screens;

namespace {

void print_help() {
    std::printf("Usage: gloamtide [--server=URL] [--player=NAME] [--scale=X]\n"
                "  --server=URL   game server to connect to (a wss:// URL, or ws:// to this machine)\n"
                "  --player=NAME  use a separate settings file and account, for a second local player\n"
                "  --scale=X      device pixels per interface unit (default: 4/3 on a desktop, the phone's fit)\n"
                "  --quit-after-first-frame  quit once the first frame is painted (start-up measurements)\n"
                "  --version      print the version and exit\n"
                "  --help         print this help and exit\n");
}

// A local test player (--player=NAME, the last one counts) keeps its own log folder beside the
// usual one, so that a second client on this machine does not rotate the first one's live file.
QString log_dir_for(const QStringList& args) {
    QString player;
    // Kept apart from player because "--player=" with nothing after it still counts as named and
    // gets a separate folder.
    bool named = false;
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1String("--player="))) {
            // Skips the nine characters of "--player=".
            player = arg.mid(9);
            named = true;
        }
    }
    return named ? Log::default_dir() + QStringLiteral("/player_") + file_name_safe(player) : Log::default_dir();
}

// Quits once the first screen has painted, printing how long the start took.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QElapsedTimer since)
        : since_(since) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Painting is still to come when the filter sees the event. The zero timer puts the
            // printout off until control returns to the event loop, so the time covers the paint
            // itself.
            QTimer::singleShot(0, qApp, [this] {
                std::printf("first frame painted after %lld ms\n", static_cast<long long>(since_.elapsed()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        // Lets the event go on to the screen, which would otherwise never be painted.
        return false;
    }

private:
    QElapsedTimer since_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer since_start;
    since_start.start();
    bool quit_after_first_frame = false;
    // Runs on the raw arguments before QApplication exists, so help and version can be printed
    // without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print_help();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Gloamtide %s\n", gt::VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--quit-after-first-frame") == 0) quit_after_first_frame = true;
    }

    // Has to stay ahead of the QApplication constructor; it takes argc and argv because
    // QApplication::arguments() cannot be used yet.
    interface_scale::apply_before_app(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gloamtide"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gloamtide"));
    QApplication::setApplicationVersion(QString::fromLatin1(gt::VERSION));

    // Drops the program name, leaving the options alone.
    const QStringList args = QApplication::arguments().mid(1);
    ClientServices::Options options;
    options.log_dir = log_dir_for(args);
    options.net = NetEnvironment::system(args);
    options.system_languages = QLocale::system().uiLanguages();
    ClientServices services(std::move(options));

    Shell shell(app_screens());
    shell.setWindowTitle(QStringLiteral("Gloamtide"));
    shell.setMinimumSize(interface_scale::MIN_UNITS_W, interface_scale::MIN_UNITS_H);
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    shell.showFullScreen();
#else
    shell.resize(interface_scale::MIN_UNITS_W, interface_scale::MIN_UNITS_H);
    shell.show();
#endif
    shell.start();
    FirstFrameWatch watch(since_start);
    // Watches only the screen that is current after start(). watch lives on main's stack until
    // exec returns, so it outlasts its timer callback.
    if (quit_after_first_frame && shell.current()) shell.current()->installEventFilter(&watch);
    // With the shell as context object, the connection ends when the shell is destroyed.
    QObject::connect(&services.frames(), &FrameClock::tick, &shell, [&shell](double, double dt) { shell.on_frame(dt); });
    services.frames().start();
    return QApplication::exec();
}
