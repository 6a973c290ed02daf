/*
 * Runs voice chat in both directions. Arriving packets are queued per speaker, and on_frame()
 * moves them to playback, notes the loudspeaker level and then reads the microphone. Captured
 * sound is downsampled, cut into chunks and sent while the gate is open. Room messages remove
 * speakers who are gone and repeat the mute state to a room that has not heard it.
 */
#include "voice/voice.h"
#include "net/protocol_names.h"

#include "diag/log.h"
#include "loc/strings.h"
#include "net/net.h"
#include "voice/mixer_playback.h"
#include "voice/mulaw.h"
#include "voice/qt_mic_capture.h"
#include "voice/talk_rule.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

Voice* the_instance = nullptr;

QString yes_no(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The mixer must outlive the environment, because playback and its streams keep a reference to it.
VoiceEnvironment VoiceEnvironment::system(Mixer& mixer, int voices_bus, std::shared_ptr<MonoClock> clock) {
    VoiceEnvironment env;
    env.clock = std::move(clock);
    env.mic = std::make_unique<QtMicCapture>();
    env.playback = std::make_unique<MixerPlayback>(mixer, voices_bus);
    env.permission = MicPermission::system();
    return env;
}

Voice::Voice(Net& net, VoiceEnvironment env, QObject* parent)
    : QObject(parent)
    , net_(net)
    , env_(std::move(env)) {
    the_instance = this;
    if (!env_.clock) env_.clock = std::make_shared<SteadyClock>();
    mulaw::decode_table(); // built once, before the first frame arrives

    connect(&net_, &Net::voice, this, &Voice::on_voice_);
    connect(&net_, &Net::message, this, &Voice::on_message_);

    if (env_.permission) {
        permitted_ = env_.permission->granted();
        // Registered before request(), so that the answer finds its handler.
        env_.permission->on_result(
            [this](const QString& permission, bool granted) { on_permission_(permission, granted); });
        if (!permitted_) env_.permission->request();
    }
    Log::info(QStringLiteral("mic allowed: %1").arg(yes_no(permitted_)));
    if (env_.permission) {
        const QString effects = env_.permission->audio_effects();
        if (!effects.isEmpty()) Log::info(QStringLiteral("phone audio effects: ") + effects);
    }
}

Voice::~Voice() {
    // If a newer Voice has taken over the pointer, it is left alone.
    if (the_instance == this) the_instance = nullptr;
}

// Valid only while a Voice exists, since the pointer is not checked.
Voice& Voice::instance() {
    return *the_instance;
}

void Voice::toggle_mute() {
    muted_ = !muted_;
    emit mute_changed();
    net_.send(QJsonObject{{QStringLiteral("t"), gt::msg::q(gt::msg::MUTE)}, {QStringLiteral("on"), muted_}});
    // The room now knows; only a room it has not heard from yet needs telling again. Without a
    // connection, or before the seat is resumed, the message does not reach the room, so the
    // room's next record is told (when muted) instead.
    const bool room_hears = net_.connected() && !net_.reconnecting();
    mute_told_ = room_hears ? net_.room().value(QStringLiteral("code")).toString() : QString();
}

bool Voice::can_talk() const {
    return talk_rule::can_talk(net_.room(), net_.my_role());
}

QString Voice::mic_text_key() const {
    return talk_rule::mic_text_key(muted_, can_talk(), net_.room());
}

QString Voice::mic_text() const {
    return Loc::instance().t(mic_text_key());
}

bool Voice::is_speaking(const QString& id) const {
    const double now = now_();
    // The player's own speech is timed by send_chunk_(), when a chunk goes out, not by a speaker
    // entry.
    if (!id.isEmpty() && id == net_.my_id()) return now - self_heard_ < SPEAKING_FOR;
    const auto found = speakers_.find(id);
    return found != speakers_.end() && now - found->second.heard < SPEAKING_FOR;
}

std::vector<QString> Voice::speakers() const {
    std::vector<QString> ids;
    for (const auto& [id, speaker] : speakers_)
        ids.push_back(id);
    return ids;
}

// The pointer holds until that speaker's entry is erased, by a room record or on leaving.
const SpeakerQueue* Voice::queue_of(const QString& id) const {
    const auto found = speakers_.find(id);
    return found == speakers_.end() ? nullptr : &found->second.queue;
}

void Voice::on_permission_(const QString& permission, bool granted) {
    if (!permission.endsWith(QLatin1String("RECORD_AUDIO"))) return;
    permitted_ = granted;
    Log::info(QStringLiteral("mic permission: %1").arg(yes_no(granted)));
}

void Voice::on_voice_(const QString& speaker, const QByteArray& audio) {
    // Outside a room a late packet would create a speaker entry again after leaving.
    if (net_.room().isEmpty()) return;
    auto found = speakers_.find(speaker);
    if (found == speakers_.end()) {
        Speaker entry;
        if (env_.playback) entry.stream = env_.playback->open_stream(RATE, PLAYBACK_BUFFER, PLAYBACK_DB);
        found = speakers_.emplace(speaker, std::move(entry)).first;
    }
    found->second.queue.append(audio);
    found->second.heard = now_();
}

void Voice::on_message_(const QJsonObject& message) {
    const QString type = message.value(QStringLiteral("t")).toString();
    if (gt::msg::is(type, gt::msg::ROOM)) {
        on_room_(message);
    } else if (gt::msg::is(type, gt::msg::LEFT)) {
        speakers_.clear();
        // A seat taken later, even in a room of the same code, starts out unmuted on the server.
        mute_told_.clear();
    }
}

void Voice::on_room_(const QJsonObject& room) {
    const QString code = room.value(QStringLiteral("code")).toString();
    // Room records repeat, so the code remembers which room was told and the mute goes out once.
    if (muted_ && code != mute_told_) {
        mute_told_ = code;
        net_.send(QJsonObject{{QStringLiteral("t"), gt::msg::q(gt::msg::MUTE)}, {QStringLiteral("on"), true}});
    }
    QSet<QString> present;
    for (const QJsonValue& value : room.value(QStringLiteral("players")).toArray()) {
        const QJsonObject player = value.toObject();
        // A player without the field counts as connected.
        if (player.value(QStringLiteral("connected")).toBool(true))
            present.insert(player.value(QStringLiteral("id")).toString());
    }
    for (auto it = speakers_.begin(); it != speakers_.end();) {
        // Erasing the entry also destroys its playback stream.
        it = present.contains(it->first) ? std::next(it) : speakers_.erase(it);
    }
}

void Voice::on_frame() {
    // Both steps come before the microphone's early returns, so others are heard even when muted
    // or without a microphone.
    feed_speakers_();
    note_speaker_level_();

    const bool wanted = !net_.room().isEmpty() && !muted_ && permitted_;
    if (!mic_made_) {
        // The device is not opened until recording is first wanted.
        if (!wanted) return;
        // Set before the attempt, so a failed open is not repeated every frame.
        mic_made_ = true;
        if (!make_mic_()) return;
    }
    if (!mic_) return;

    if (wanted != mic_->running()) {
        const double now_ms = now_() * 1000.0;
        // After a switch at 5000 ms, a mute at 5300 stops the microphone only at 6000. Returning
        // here also skips capture_(), so nothing is sent meanwhile. A failed start is retried
        // after the same wait.
        if (now_ms < next_switch_ms_) return;
        next_switch_ms_ = now_ms + SWITCH_EVERY_MS;
        if (wanted) {
            mic_->start();
        } else {
            mic_->stop();
        }
    }
    capture_(wanted);
}

bool Voice::make_mic_() {
    if (!env_.mic || !env_.mic->open()) return false;
    mic_ = env_.mic.get();
    // A 48000 Hz microphone gives a step of 4.
    downsampler_ = Downsampler(static_cast<double>(mic_->rate()) / RATE);
    Log::info(QStringLiteral("mic opened"));
    return true;
}

void Voice::capture_(bool wanted) {
    captured_.clear();
    mic_->take(captured_);
    if (captured_.empty()) return;
    // The microphone has been drained by now, so speech from a forbidden moment is discarded.
    // Clearing the half-built sample and chunk keeps it from leading the next permitted packet.
    if (!wanted || !net_.connected() || !can_talk()) {
        downsampler_.reset();
        pending_.clear();
        return;
    }
    downsampler_.feed(captured_.data(), static_cast<int>(captured_.size() / 2), pending_);
    size_t sent = 0;
    // Whole chunks only: 1700 pending samples send two chunks of 720 and leave 260 for a later
    // frame.
    while (pending_.size() - sent >= static_cast<size_t>(CHUNK)) {
        send_chunk_(pending_.data() + sent);
        sent += CHUNK;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
}

void Voice::send_chunk_(const float* samples) {
    double sum = 0.0;
    for (int i = 0; i < CHUNK; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / CHUNK);
    const double now = now_();
    // Each chunk judged voice extends the gate: one at 10.0 s keeps it open until 10.4, so quiet
    // word endings and short pauses still go out.
    if (gate_.is_voice(rms, echo_.loudest())) open_until_ = now + HANGOVER;
    if (now > open_until_) return;
    net_.send_voice(mulaw::encode_chunk(samples, CHUNK));
    self_heard_ = now;
}

void Voice::feed_speakers_() {
    for (auto& [id, speaker] : speakers_) {
        // Without a stream, a full buffer's room is assumed, so the queue still drains although
        // nobody is heard.
        const int room = speaker.stream ? speaker.stream->room() : PLAYBACK_BUFFER;
        feed_scratch_.clear();
        speaker.queue.take(room, feed_scratch_);
        if (speaker.stream && !feed_scratch_.empty()) {
            speaker.stream->push(feed_scratch_.data(), static_cast<int>(feed_scratch_.size()));
        }
    }
}

void Voice::note_speaker_level_() {
    // No playback counts as complete silence.
    const double db = env_.playback ? env_.playback->peak_db() : -std::numeric_limits<double>::infinity();
    echo_.note(now_(), db);
}
