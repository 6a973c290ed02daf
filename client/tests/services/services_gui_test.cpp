// The parts of the services that need a running application: the clipboard and the audio output.
#include "audio/audio_output.h"
#include "audio/sound.h"
#include "diag/log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class ServicesGuiTest : public QObject {
    Q_OBJECT

private slots:
    void copy_to_clipboard_puts_the_collected_log_there() {
        QTemporaryDir dir;
        Log log(dir.path());
        Log::info(QStringLiteral("for support"));
        log.copy_to_clipboard();
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text, log.collect());
        QVERIFY(text.contains(QStringLiteral("] for support")));
    }

    // With or without a sound device, effects play to their end: silently where none exists.
    void effects_run_to_their_end_on_any_machine() {
        Mixer mixer;
        Sound sound(mixer, true, {});
        AudioOutput output(mixer);
        output.start();
        sound.play(QStringLiteral("close"));
        QVERIFY(sound.pool_player(0).playing());
        QTRY_VERIFY_WITH_TIMEOUT(!sound.pool_player(0).playing(), 10000);
    }
};

QTEST_MAIN(ServicesGuiTest)
#include "services_gui_test.moc"
