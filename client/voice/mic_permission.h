#pragma once

#include <QString>

#include <functional>
#include <memory>

// The system's permission to record, and (where the system offers them) its own voice-processing
// effects. Only Android asks; everywhere else recording counts as allowed.
class MicPermission {
public:
    using ResultHandler = std::function<void(const QString& permission, bool granted)>;

    virtual ~MicPermission() = default;
    virtual bool granted() const = 0;
    // Every permission result from now on goes to handler (on the main thread).
    virtual void on_result(ResultHandler handler) = 0;
    // Asks the system; the answer arrives through the result handler.
    virtual void request() = 0;
    // "phone audio effects: ..." content, or "" where the system has nothing to report.
    virtual QString audio_effects() const = 0;

    // The one for this system.
    static std::unique_ptr<MicPermission> system();
};

// Desktop systems: recording is always allowed and there are no effects to report.
class GrantedMicPermission : public MicPermission {
public:
    bool granted() const override { return true; }
    void on_result(ResultHandler) override {}
    void request() override {}
    QString audio_effects() const override { return {}; }
};
