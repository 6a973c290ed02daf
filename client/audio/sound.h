#pragma once

#include "audio/mixer.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

// The interface's six synthesized effects, played by name through a pool of four players on the
// "Sfx" bus, and the "Voices" bus that voice chat plays the other players on.
class Sound : public QObject {
    Q_OBJECT

public:
    static constexpr int RATE = 22050;
    static constexpr int POOL_SIZE = 4;
    static constexpr double SFX_BUS_DB = -8.0;
    static constexpr double CLICK_DB = -10.0;
    static inline const QString VOICES_BUS = QStringLiteral("Voices");
    static inline const QString SFX_BUS = QStringLiteral("Sfx");
    static inline const QStringList EFFECTS = {QStringLiteral("click"),   QStringLiteral("select"),
                                               QStringLiteral("open"),    QStringLiteral("close"),
                                               QStringLiteral("confirm"), QStringLiteral("notify")};

    // store_voices keeps the voices setting (Net's voices_on) and saves the settings file.
    Sound(Mixer& mixer, bool voices_on, std::function<void(bool)> store_voices, QObject* parent = nullptr);
    ~Sound() override;

    static Sound& instance();

    // An unknown name does nothing.
    void play(const QString& kind);
    void set_voices(bool on);
    bool voices_on() const { return voices_on_; }

    Mixer& mixer() { return mixer_; }
    int voices_bus() const { return voices_bus_; }
    int sfx_bus() const { return sfx_bus_; }
    std::shared_ptr<const PcmBuffer> effect(const QString& kind) const { return effects_.value(kind); }
    const BufferPlayer& pool_player(int index) const { return *pool_[static_cast<size_t>(index)]; }
    int next_player() const { return next_; }

private:
    void synthesize_();

    Mixer& mixer_;
    std::function<void(bool)> store_voices_;
    bool voices_on_;
    int voices_bus_;
    int sfx_bus_;
    std::array<BufferPlayer*, POOL_SIZE> pool_{};
    int next_ = 0;
    QHash<QString, std::shared_ptr<const PcmBuffer>> effects_;
};
