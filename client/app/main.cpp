#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "diag/log.h"
#include "gloamtide/version.h"
#include "loc/strings.h"
#include "net/file_name.h"
#include "net/frame_clock.h"
#include "net/net.h"
#include "voice/voice.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

void print_help() {
    std::printf("Usage: gloamtide [--server=URL] [--player=NAME]\n"
                "  --server=URL   game server to connect to (a wss:// URL, or ws:// to this machine)\n"
                "  --player=NAME  use a separate settings file and account, for a second local player\n"
                "  --version      print the version and exit\n"
                "  --help         print this help and exit\n");
}

// A local test player (--player=NAME, the last one counts) keeps its own log folder beside the
// usual one, so that a second client on this machine does not rotate the first one's live file.
QString log_dir_for(const QStringList& args) {
    QString player;
    bool named = false;
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1String("--player="))) {
            player = arg.mid(9);
            named = true;
        }
    }
    return named ? Log::default_dir() + QStringLiteral("/player_") + file_name_safe(player)
                 : Log::default_dir();
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print_help();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Gloamtide %s\n", gt::VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gloamtide"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gloamtide"));
    QApplication::setApplicationVersion(QString::fromLatin1(gt::VERSION));

    // The services live for the whole run, created in this order: the log first so that every
    // other service can write to it, then Net (settings and identity), then sound and voice.
    Log log(log_dir_for(QApplication::arguments().mid(1)));
    log.write_start_line();
    Loc loc;

    auto clock = std::make_shared<SteadyClock>();
    NetEnvironment env = NetEnvironment::system(QApplication::arguments().mid(1));
    env.clock = clock;
    env.current_lang = [&loc] { return loc.lang(); };
    Net net(std::move(env));
    loc.set_lang_silently(net.saved_lang());

    Mixer mixer;
    Sound sound(mixer, net.voices_on(), [&net](bool on) {
        net.set_voices_on(on);
        net.save_settings();
    });
    AudioOutput output(mixer);
    output.start();
    Voice voice(net, VoiceEnvironment::system(mixer, sound.voices_bus(), clock));

    // Net polls first so that Voice sees this frame's room and voice frames.
    FrameClock frames(*clock);
    QObject::connect(&frames, &FrameClock::tick, &net, &Net::poll);
    QObject::connect(&frames, &FrameClock::tick, &voice, &Voice::on_frame);
    frames.start();
    net.connect_to_server();
    return QApplication::exec();
}
