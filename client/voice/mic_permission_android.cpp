/*
 * Asks Android for permission to record and reports which of its voice effects the phone offers.
 * The constructor waits for the current state; request() returns at once, and its answer later
 * updates granted_ and goes to the stored handler. The handler therefore has to be set with
 * on_result() before the answer arrives.
 */
#include "voice/mic_permission.h"

#include <QCoreApplication>
#include <QFuture>
#include <QJniEnvironment>
#include <QJniObject>
#include <QPointer>
#include <QStringList>
#include <QtCore/private/qandroidextras_p.h>

namespace {

const QString RECORD_AUDIO = QStringLiteral("android.permission.RECORD_AUDIO");

// Android's RECORD_AUDIO through Qt's permission bridge, and the system's voice effects (only
// reported: voice chat has its own echo-aware gate).
class AndroidMicPermission : public MicPermission {
public:
    AndroidMicPermission() {
        granted_ = QtAndroidPrivate::checkPermission(RECORD_AUDIO).result() == QtAndroidPrivate::Authorized;
    }

    bool granted() const override { return granted_; }
    void on_result(ResultHandler handler) override { handler_ = std::move(handler); }

    void request() override {
        QtAndroidPrivate::requestPermission(RECORD_AUDIO)
            .then(QCoreApplication::instance(), [this](QtAndroidPrivate::PermissionResult result) {
                // Stored before the handler runs, so granted() already gives the new answer inside
                // it.
                granted_ = result == QtAndroidPrivate::Authorized;
                if (handler_) handler_(RECORD_AUDIO, granted_);
            });
    }

    QString audio_effects() const override {
        // Without a JNI environment there is no Java class to ask, so the report stays empty.
        if (!QJniEnvironment().isValid()) return {};
        QStringList items;
        for (const char* name : {"AcousticEchoCanceler", "NoiseSuppressor", "AutomaticGainControl"}) {
            const QByteArray cls = QByteArray("android/media/audiofx/") + name;
            QJniEnvironment env;
            // The question mark remains when the class is not found or the call throws.
            QString value = QStringLiteral("?");
            if (env.findClass(cls.constData())) {
                const jboolean available =
                    QJniObject::callStaticMethod<jboolean>(cls.constData(), "isAvailable", "()Z");
                if (!env.checkAndClearExceptions())
                    value = available ? QStringLiteral("true") : QStringLiteral("false");
            }
            // A Java exception left pending would disturb the JNI calls for the next name.
            env.checkAndClearExceptions();
            items << QStringLiteral("%1=%2").arg(QLatin1String(name), value);
        }
        return items.join(QStringLiteral(", "));
    }

private:
    bool granted_ = false;
    ResultHandler handler_;
};

} // namespace

std::unique_ptr<MicPermission> MicPermission::system() {
    return std::make_unique<AndroidMicPermission>();
}
