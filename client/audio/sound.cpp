/*
 * Renders the interface's effects once at construction, then plays them by name on a small set of
 * players taken in turn. The mixer owns those players and must outlive this object, because the
 * destructor goes back to it to remove them. The voices switch mutes a separate bus and reports
 * the choice through an optional callback.
 */
#include "audio/sound.h"

#include "audio/synth.h"

namespace {
Sound* the_sound = nullptr;

std::shared_ptr<const PcmBuffer> pcm(std::vector<std::int16_t> samples) {
    return std::make_shared<const PcmBuffer>(PcmBuffer{Sound::RATE, std::move(samples)});
}
} // namespace

Sound::Sound(Mixer& mixer, bool voices_on, std::function<void(bool)> store_voices, QObject* parent)
    : QObject(parent)
    , mixer_(mixer)
    , store_voices_(std::move(store_voices))
    , voices_on_(voices_on) {
    the_sound = this;
    voices_bus_ = mixer_.add_bus(VOICES_BUS);
    mixer_.set_bus_mute(voices_bus_, !voices_on_);
    mixer_.set_bus_limiter(voices_bus_, true);
    sfx_bus_ = mixer_.add_bus(SFX_BUS);
    mixer_.set_bus_volume_db(sfx_bus_, SFX_BUS_DB);
    for (auto& player : pool_)
        player = mixer_.add_buffer_player(sfx_bus_);
    synthesize_();
}

Sound::~Sound() {
    for (BufferPlayer* player : pool_)
        mixer_.remove_player(player);
    // A Sound built later may have taken over the pointer, and it must keep it.
    if (the_sound == this) the_sound = nullptr;
}

Sound& Sound::instance() {
    return *the_sound;
}

void Sound::synthesize_() {
    effects_.insert(QStringLiteral("click"), pcm(synth::key_click(0.04, 0.45)));
    effects_.insert(QStringLiteral("select"), pcm(synth::tone({{900, 0}, {1350, 0.03}}, 0.09, 0.005, 0.22)));
    effects_.insert(QStringLiteral("open"), pcm(synth::card_slide(0.12, 0.35)));
    effects_.insert(QStringLiteral("close"), pcm(synth::card_slide(0.1, 0.3)));
    effects_.insert(QStringLiteral("confirm"), pcm(synth::tone({{660, 0}, {990, 0.07}}, 0.22, 0.006, 0.22)));
    effects_.insert(QStringLiteral("notify"), pcm(synth::tone({{1320, 0}, {1760, 0.09}}, 0.42, 0.004, 0.2)));
}

void Sound::play(const QString& kind) {
    const auto effect = effects_.value(kind);
    if (!effect) return;
    BufferPlayer* player = pool_[static_cast<size_t>(next_)];
    // The turn goes 0, 1, 2, 3, 0 without asking whether a player is busy, so a fifth effect in
    // quick succession cuts off the first.
    next_ = (next_ + 1) % POOL_SIZE;
    player->set_buffer(effect);
    // Set on every play, since this player may last have been turned down for a click.
    player->set_volume_db(kind == QLatin1String("click") ? CLICK_DB : 0.0);
    player->play();
}

void Sound::set_voices(bool on) {
    voices_on_ = on;
    mixer_.set_bus_mute(voices_bus_, !on);
    if (store_voices_) store_voices_(on);
}
