#pragma once

#include "../services/net_rig.h"

#include "app/shell_access.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "diag/log.h"
#include "loc/strings.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// Stands in for the shell: named "Main", it holds one plain widget as the current screen and
// records what the screens ask of it.
class FakeShell : public QWidget, public ShellAccess {
public:
    FakeShell() {
        setObjectName(QStringLiteral("Main"));
        resize(960, 540);
        screen = new QWidget(this);
        screen->setGeometry(rect());
        setProperty("current", QVariant::fromValue<QWidget*>(screen));
    }
    void toast(const QString& text) override { toasts << text; }
    void show_profile() override { ++profile_shown; }
    void show_home() override { ++home_shown; }
    void open_chat(const QJsonObject&) override {}

    QWidget* screen = nullptr;
    QStringList toasts;
    int profile_shown = 0;
    int home_shown = 0;
};

// Takes every URL the application opens, so that no browser or mail program starts in a test.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
    }
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void take(const QUrl& url) { urls << url; }
};

// The services a screen of the app folder uses, around a fake-socket Net, and a fake shell.
struct AppRig {
    QTemporaryDir log_dir;
    Log log{log_dir.path()};
    Loc loc;
    NetRig net_rig;
    Mixer mixer;
    std::unique_ptr<Sound> sound;
    UrlCatcher urls;
    FakeShell shell;

    explicit AppRig(const QString& lang = QStringLiteral("en"), bool connected = true) {
        loc.set_lang_silently(lang);
        net_rig.lang = lang;
        if (connected)
            net_rig.make_connected();
        else
            net_rig.make();
        sound = std::make_unique<Sound>(mixer, net().voices_on(), [this](bool on) {
            net().set_voices_on(on);
            net().save_settings();
        });
        shell.setLayoutDirection(loc.is_rtl() ? Qt::RightToLeft : Qt::LeftToRight);
        shell.show();
    }

    Net& net() { return *net_rig.net; }
    QWidget* screen() { return shell.screen; }
    QString t(const char* key) const { return loc.t(QString::fromLatin1(key)); }

    // A server message, handled at once.
    void say(const QJsonObject& m) {
        net_rig.say(m);
        net_rig.poll();
    }
    QStringList sent_types() { return net_rig.sent_types(); }

    // The visible control of that name under root (the shell by default), newest first.
    template <typename T = QWidget> T* find(const QString& name, QWidget* root = nullptr) {
        const QList<T*> all = (root ? root : &shell)->findChildren<T*>(name);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->isVisible()) return *it;
        return nullptr;
    }
    // Clicks the visible control of that name; false when there is none.
    bool click(const QString& name, QWidget* root = nullptr) {
        QWidget* w = find(name, root);
        if (!w) return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        return true;
    }
    // Lets the end-of-frame work run (deferred frees and rebuilds).
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};
