/*
 * Drives a real game screen against a scripted server inside one process. Records go in as JSON
 * over a fake wire, pass through Net, and reach the screen as Net's current room; what the client
 * sends is collected so that a test can filter it by type. The connection has to be made before
 * the voice object, which is built on the connected Net. The table's time stands still until a
 * test changes the two counters.
 */
#pragma once

#include "net_rig.h"

#include "game/game_screen.h"
#include "loc/strings.h"
#include "voice/voice.h"

#include <QJsonArray>

#include <memory>

// A game table on a fake connection: a real Net, Loc and Voice (without microphone or speakers),
// hand-moved clocks, and records fed through Net as the server would send them.
struct TableRig {
    static inline const QString ME = QStringLiteral("p1abcdef");

    // Declared before voice, so it is destroyed after it: voice was built on a Net that came from
    // this wire.
    NetRig wire;
    Net* net = nullptr;
    std::unique_ptr<Loc> loc;
    std::unique_ptr<Voice> voice;
    qint64 wall = 1'700'000'000'000;
    qint64 mono = 0;

    explicit TableRig(const QString& lang = QStringLiteral("en")) {
        loc = std::make_unique<Loc>();
        loc->set_lang_silently(lang);
        net = &wire.make_connected();
        VoiceEnvironment env;
        env.clock = wire.clock;
        voice = std::make_unique<Voice>(*net, std::move(env));
    }

    // Both closures read the fields through this at each call, so adding 1000 to mono moves a
    // running screen on by a second. The rig must outlive the screens it makes.
    TableTime time() {
        return {[this] { return wall; }, [this] { return mono; }};
    }

    std::unique_ptr<GameScreen> screen(GameScreenHooks hooks = {}) {
        auto s = std::make_unique<GameScreen>(std::move(hooks), time());
        s->setAttribute(Qt::WA_DontShowOnScreen);
        s->resize(960, 540);
        s->show();
        s->update_room(net->room());
        return s;
    }

    // Sends the record through Net and hands it to the screen, as the shell does.
    void room(GameScreen* screen, QJsonObject record) {
        record.insert(QStringLiteral("t"), QStringLiteral("room"));
        if (!record.contains(QStringLiteral("code")))
            record.insert(QStringLiteral("code"), QStringLiteral("ABCD"));
        wire.say(record);
        wire.poll();
        if (screen) screen->update_room(net->room());
    }
    void say(const QJsonObject& message) {
        wire.say(message);
        wire.poll();
    }

    std::vector<QJsonObject> sent(const QString& type) {
        std::vector<QJsonObject> out;
        for (const QJsonObject& m : wire.sent())
            if (m.value(QStringLiteral("t")).toString() == type) out.push_back(m);
        return out;
    }
    void forget_sent() { wire.wire().sent_text.clear(); }

    static QJsonObject seat(const QString& id, const QJsonObject& more = {}) {
        // Keys in more replace these defaults, because insert overwrites a key that is already
        // there.
        QJsonObject e{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("name_") + id}};
        for (auto it = more.begin(); it != more.end(); ++it)
            e.insert(it.key(), it.value());
        return e;
    }
    // The own seat first, then p2..pn.
    static QJsonArray seats(int n, const QJsonObject& own = {}) {
        QJsonArray a{seat(ME, own)};
        for (int i = 2; i <= n; ++i)
            a.append(seat(QStringLiteral("p%1").arg(i)));
        return a;
    }
    QJsonObject record(const QString& phase, const QJsonObject& you = {},
                       const QJsonArray& players = seats(5)) {
        return {{QStringLiteral("phase"), phase},     {QStringLiteral("round"), 1},
                {QStringLiteral("now"), wall},        {QStringLiteral("deadline"), wall + 30'000},
                {QStringLiteral("players"), players}, {QStringLiteral("you"), you}};
    }
};
