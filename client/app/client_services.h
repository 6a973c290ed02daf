#pragma once

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "diag/log.h"
#include "loc/strings.h"
#include "media/photos.h"
#include "net/frame_clock.h"
#include "net/net.h"
#include "voice/voice.h"

#include <memory>

// The six long-lived services of the client, made in the order they depend on each other and
// wired to the one frame loop: the log first, so every other service can write to it, then the
// string table, Net (settings and identity), the photo cache, sound and voice. The application, the screen harness
// and the end-to-end tests all build the client from this one place.
class ClientServices {
public:
    struct Options {
        QString log_dir;
        NetEnvironment net;
        // Voice's microphone and playback; the system's when not set.
        std::function<VoiceEnvironment(Mixer&, int voices_bus, std::shared_ptr<MonoClock>)> voice;
        // Play the mixer on the sound card (off for the harness, which must stay silent).
        bool audio_out = true;
        // The system's preferred interface languages, most preferred first: the first run opens in
        // the first of them that the client speaks (Arabic when none is, or none is known).
        QStringList system_languages;
    };

    explicit ClientServices(Options options);
    ~ClientServices();

    Log& log() { return log_; }
    Loc& loc() { return loc_; }
    Net& net() { return *net_; }
    Sound& sound() { return *sound_; }
    Voice& voice() { return *voice_; }
    gt::Photos& photos() { return *photos_; }
    FrameClock& frames() { return *frames_; }
    const std::shared_ptr<MonoClock>& clock() const { return clock_; }

private:
    Log log_;
    Loc loc_;
    std::shared_ptr<MonoClock> clock_;
    std::unique_ptr<Net> net_;
    Mixer mixer_;
    std::unique_ptr<gt::Photos> photos_;
    std::unique_ptr<Sound> sound_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<Voice> voice_;
    std::unique_ptr<FrameClock> frames_;
};
