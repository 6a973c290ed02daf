/*
 * Builds the client's services and drives them from a single clock. The constructor moves the
 * caller's options into Net, makes the photo cache, sound and voice on top of it, then connects
 * one frame tick to Net, voice and the shared animation clock. A clock given in the options is the
 * one used by Net, photos, voice and the frame loop; without one a steady clock is made and shared
 * the same way.
 */
#include "app/client_services.h"

#include "ui/animation_clock.h"

using gt::Photos;

ClientServices::ClientServices(Options options)
    : log_(options.log_dir.isEmpty() ? Log::default_dir() : options.log_dir)
    , clock_(options.net.clock ? options.net.clock : std::make_shared<SteadyClock>()) {
    log_.write_start_line();
    options.net.clock = clock_;
    options.net.current_lang = [this] { return loc_.lang(); };
    // Copied out first, because the options' net part is moved into Net on the next line and the
    // media path below still needs it.
    const QString data_dir = options.net.data_dir;
    net_ = std::make_unique<Net>(std::move(options.net));
    if (net_->first_start()) {
        // The shell takes the saved language at its start: write the system's there.
        loc_.set_lang_silently(Loc::language_for(options.system_languages));
        net_->save_settings();
    }
    photos_ = std::make_unique<Photos>(*net_, data_dir.isEmpty() ? QString() : data_dir + QStringLiteral("/media"), clock_);
    sound_ = std::make_unique<Sound>(mixer_, net_->voices_on(), [this](bool on) {
        net_->set_voices_on(on);
        net_->save_settings();
    });
    if (options.audio_out) {
        output_ = std::make_unique<AudioOutput>(mixer_);
        output_->start();
    }
    voice_ = std::make_unique<Voice>(*net_, options.voice ? options.voice(mixer_, sound_->voices_bus(), clock_)
                                                          : VoiceEnvironment::system(mixer_, sound_->voices_bus(), clock_));
    // Each frame: Net first, so that Voice and the screens see this frame's messages; then voice,
    // then every animation and frame timer.
    frames_ = std::make_unique<FrameClock>(*clock_);
    // Qt runs a signal's slots in the order they were connected, so swapping these connects would
    // change the order within a frame.
    QObject::connect(frames_.get(), &FrameClock::tick, net_.get(), &Net::poll);
    QObject::connect(frames_.get(), &FrameClock::tick, voice_.get(), &Voice::on_frame);
    gt::ui::AnimationClock::shared().install_once();
    QObject::connect(frames_.get(), &FrameClock::tick, frames_.get(),
                     [](double now, double dt) { gt::ui::AnimationClock::shared().tick(now, dt); });
}

ClientServices::~ClientServices() {
    frames_->stop();
}
