// Voice chat end to end: a headless PulseAudio (a null sink whose monitor is remapped into a
// microphone), the real game server on loopback, and four clients with their own Net, mixer and
// Voice. A tone played into the sink reaches the clients' microphones; the test pulls each
// client's mixer the way an output device would and times the tone's arrival on the Voices bus.

#include "audio/mixer.h"
#include "audio/sound.h"
#include "net/key_store.h"
#include "net/net.h"
#include "net/websocket_transport.h"
#include "voice/mixer_playback.h"
#include "voice/qt_mic_capture.h"
#include "voice/voice.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

constexpr double TONE_AMP = 0.3;
constexpr float HEARD_ABOVE = 0.05f;
constexpr double MAX_LATENCY_S = 0.3;

QTemporaryDir* scratch = nullptr;

// --- the sound system ---------------------------------------------------------------------------

bool pulse(const QStringList& args) {
    return QProcess::execute(QStringLiteral("pulseaudio"), args) == 0;
}

// It leaves by itself 10 s after its last client, so a crashed test leaves nothing running.
bool start_pulse() {
    return pulse({"-n", "--daemonize=yes", "--exit-idle-time=10", "-L", "module-native-protocol-unix", "-L",
                  "module-null-sink sink_name=gt_null", "-L",
                  "module-remap-source master=gt_null.monitor source_name=gt_mic"}) &&
           QProcess::execute("pactl", {"set-default-sink", "gt_null"}) == 0 &&
           QProcess::execute("pactl", {"set-default-source", "gt_mic"}) == 0;
}

// Plays silence into the default output until switched on, then a 440 Hz sine.
class ToneDevice : public QIODevice {
public:
    bool on = false;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 max) override {
        auto* out = reinterpret_cast<std::int16_t*>(data);
        const qint64 n = max / 2;
        for (qint64 i = 0; i < n; ++i, ++t_) {
            out[i] =
                on ? static_cast<std::int16_t>(32767 * TONE_AMP * std::sin(2 * M_PI * 440.0 * t_ / 48000.0))
                   : 0;
        }
        return n * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 t_ = 0;
};

// A client's real microphone that only hands on audio while the test lets it.
class GatedMic : public MicCapture {
public:
    bool enabled = false;
    qint64 frames_seen = 0;
    bool open() override { return mic_.open(); }
    int rate() const override { return mic_.rate(); }
    void start() override { mic_.start(); }
    void stop() override { mic_.stop(); }
    bool running() const override { return mic_.running(); }
    void take(std::vector<float>& stereo) override {
        std::vector<float> got;
        mic_.take(got);
        frames_seen += static_cast<qint64>(got.size() / 2);
        if (enabled) stereo.insert(stereo.end(), got.begin(), got.end());
    }

private:
    QtMicCapture mic_;
};

// --- the server ---------------------------------------------------------------------------------

class ServerProcess {
public:
    ~ServerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) process_.kill();
            process_.waitForFinished(2000);
        }
    }
    // The port it listens on, 0 when it did not come up.
    int start(const QString& data_dir) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // Ends with the test even if the test crashes.
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start(QStringLiteral(GLOAMTIDE_SERVER_BIN),
                       {"--listen", "127.0.0.1:0", "--data", data_dir, "--timescale", "0.1", "--no-bots",
                        "--metrics-listen", "off"});
        if (!process_.waitForStarted(5000)) return 0;
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QElapsedTimer waited;
        waited.start();
        QByteArray output;
        while (waited.elapsed() < 10000 && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(200);
            output += process_.readAll();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch()) return match.captured(1).toInt();
        }
        std::fprintf(stderr, "server did not start:\n%s\n", output.constData());
        return 0;
    }

private:
    QProcess process_;
};

// --- a client -----------------------------------------------------------------------------------

struct Client {
    QTemporaryDir dir;
    Mixer mixer;
    Sound sound{mixer, true, [](bool) {}};
    std::unique_ptr<Net> net;
    std::unique_ptr<Voice> voice;
    GatedMic* mic = nullptr;
    int frames_heard = 0;
    double first_heard = -1.0;
    qint64 mixed = 0;
    std::vector<float> scratch;

    Client(const QString& name, int port, std::shared_ptr<MonoClock> clock) {
        NetEnvironment env;
        env.make_socket = [] { return std::make_unique<WebSocketTransport>(); };
        env.clock = clock;
        env.key_store = std::make_shared<MemoryKeyStore>();
        env.data_dir = dir.path();
        env.args = {QStringLiteral("--server=ws://127.0.0.1:%1/ws").arg(port)};
        env.current_lang = [] { return QStringLiteral("en"); };
        env.open_browser = [](const QUrl&) {};
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        net->set_profile_done(true);
        QObject::connect(net.get(), &Net::voice,
                         [this](const QString&, const QByteArray&) { ++frames_heard; });

        VoiceEnvironment venv;
        venv.clock = clock;
        auto gated = std::make_unique<GatedMic>();
        mic = gated.get();
        venv.mic = std::move(gated);
        venv.playback = std::make_unique<MixerPlayback>(mixer, sound.voices_bus());
        voice = std::make_unique<Voice>(*net, std::move(venv));
    }

    QString phase() const { return net->room().value("phase").toString(); }

    // One frame: the connection, voice chat, and the output device's share of the mix since the
    // last frame (the test stands in for the device).
    void frame(double now) {
        net->poll();
        voice->on_frame();
        const auto due = static_cast<qint64>(now * mixer.rate());
        const auto n = static_cast<int>(std::min<qint64>(due - mixed, mixer.rate()));
        if (n <= 0) return;
        scratch.resize(static_cast<size_t>(n));
        mixer.mix(scratch.data(), n);
        mixed = due;
        if (first_heard < 0.0) {
            for (const float v : scratch)
                if (std::fabs(v) > HEARD_ABOVE) {
                    first_heard = now;
                    break;
                }
        }
    }
};

class VoiceEndToEnd : public ::testing::Test {
protected:
    std::shared_ptr<SteadyClock> clock = std::make_shared<SteadyClock>();
    ServerProcess server;
    std::vector<std::unique_ptr<Client>> clients;
    QAudioSink* sink = nullptr;
    ToneDevice tone;
    QtMicCapture probe;
    double tone_at = -1.0; // when the probe first captured the tone

    void TearDown() override {
        if (sink) {
            sink->stop();
            delete sink;
        }
        clients.clear();
    }

    // Runs frames of 16 ms until done() or the time-out; false on time-out.
    bool run_until(const std::function<bool()>& done, double seconds) {
        const double until = clock->now() + seconds;
        while (clock->now() < until) {
            const double now = clock->now();
            for (auto& c : clients)
                c->frame(now);
            watch_probe_(now);
            if (done()) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(16);
        }
        return done();
    }

    void watch_probe_(double now) {
        std::vector<float> got;
        probe.take(got);
        if (tone_at >= 0.0 || !tone.on) return;
        const size_t frames = got.size() / 2;
        for (size_t i = 0; i < frames; ++i) {
            if (std::fabs(got[2 * i]) > HEARD_ABOVE) {
                // The frame loop saw it now; it was captured (frames - i) samples earlier.
                tone_at = now - static_cast<double>(frames - i) / probe.rate();
                return;
            }
        }
    }

    static void send(Client& c, const QJsonObject& m) { c.net->send(m); }
};

} // namespace

TEST_F(VoiceEndToEnd, ToneArrivesWithinLatencyAndNotForExcludedListeners) {
    const int port = server.start(scratch->filePath("server"));
    ASSERT_GT(port, 0);

    // The tone source and the probe that times when the microphone hears it.
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    ASSERT_FALSE(output.isNull()) << "no PulseAudio sink";
    tone.open(QIODevice::ReadOnly);
    sink = new QAudioSink(output, format);
    // Left at its default size: on Qt 6.4's PulseAudio backend a short buffer (40 ms) is never pulled.
    sink->start(&tone);
    ASSERT_TRUE(probe.open());
    probe.start();

    for (const char* name : {"Anna", "Boris", "Cem", "Dora"})
        clients.push_back(std::make_unique<Client>(name, port, clock));
    for (auto& c : clients)
        c->net->connect_to_server();
    ASSERT_TRUE(run_until(
        [&] {
            for (auto& c : clients)
                if (!c->net->connected() || c->net->my_id().isEmpty()) return false;
            return true;
        },
        10.0));

    Client& host = *clients[0];
    send(host, {{"t", "create"}, {"isPublic", false}});
    ASSERT_TRUE(run_until([&] { return !host.net->room().isEmpty(); }, 5.0));
    const QString code = host.net->room().value("code").toString();
    for (size_t i = 1; i < clients.size(); ++i)
        send(*clients[i], {{"t", "join"}, {"code", code}});
    ASSERT_TRUE(run_until(
        [&] {
            for (auto& c : clients)
                if (c->net->room().value("players").toArray().size() != 4) return false;
            return true;
        },
        5.0));

    // Lobby: everyone may talk. Only the host's microphone passes audio on; wait until every
    // microphone and the probe deliver (a fresh PulseAudio stream can take a moment).
    host.mic->enabled = true;
    ASSERT_TRUE(run_until(
        [&] {
            for (auto& c : clients)
                if (c->mic->frames_seen == 0) return false;
            return true;
        },
        10.0));
    for (auto& c : clients)
        c->first_heard = -1.0;
    tone.on = true;
    ASSERT_TRUE(run_until([&] { return tone_at >= 0.0 && clients[1]->first_heard >= 0.0; }, 3.0))
        << "tone at " << tone_at << ", heard at " << clients[1]->first_heard;
    const double latency = clients[1]->first_heard - tone_at;
    std::printf("voice latency, microphone to the listener's Voices bus: %.0f ms\n", latency * 1000.0);
    EXPECT_LT(latency, MAX_LATENCY_S);
    EXPECT_GT(latency, 0.0);
    EXPECT_TRUE(clients[1]->voice->is_speaking(host.net->my_id()));
    EXPECT_EQ(host.frames_heard, 0); // nobody else's microphone passed anything on
    tone.on = false;
    host.mic->enabled = false;

    // Night: only the mafia talk, and only the mafia hear them.
    send(host, {{"t", "settings"}, {"pace", "long"}});
    for (auto& c : clients)
        send(*c, {{"t", "ready"}, {"value", true}});
    ASSERT_TRUE(run_until(
        [&] {
            for (auto& c : clients)
                if (!c->net->room().value("players").toArray().at(3).toObject().value("ready").toBool())
                    return false;
            return true;
        },
        5.0));
    send(host, {{"t", "start"}});
    ASSERT_TRUE(run_until(
        [&] {
            for (auto& c : clients)
                if (c->phase() != "night") return false;
            return true;
        },
        10.0));

    Client* mafia = nullptr;
    for (auto& c : clients) {
        if (c->net->my_role() == "mafia" && !mafia) mafia = c.get();
        c->frames_heard = 0;
    }
    ASSERT_NE(mafia, nullptr);
    for (auto& c : clients)
        EXPECT_EQ(c->voice->can_talk(), c->net->my_role() == "mafia");
    mafia->mic->enabled = true;
    tone.on = true;
    bool mafia_spoke = false;
    run_until(
        [&] {
            mafia_spoke = mafia_spoke || mafia->voice->is_speaking(mafia->net->my_id());
            return false;
        },
        1.5);
    ASSERT_EQ(mafia->phase(), "night") << "the night ended before the check was done";
    EXPECT_TRUE(mafia_spoke);
    for (auto& c : clients) {
        if (c->net->my_role() != "mafia") {
            EXPECT_EQ(c->frames_heard, 0) << c->net->player_name().toStdString();
        }
    }
}

int main(int argc, char** argv) {
    // A private sound system: nothing of this machine's audio is touched.
    QTemporaryDir dir;
    scratch = &dir;
    QDir(dir.path()).mkpath("run");
    QDir(dir.path()).mkpath("home");
    QFile::setPermissions(dir.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.filePath("run").toUtf8());
    qputenv("HOME", dir.filePath("home").toUtf8());
    qunsetenv("PULSE_SERVER");

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!start_pulse()) {
        std::fprintf(stderr, "cannot start a headless PulseAudio (is pulseaudio installed?)\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    pulse({"--kill"});
    return result;
}
