#pragma once

#include "net_rig.h"

#include "audio/mixer.h"
#include "audio/sound.h"
#include "loc/strings.h"
#include "net/frame_clock.h"
#include "voice/voice.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// Every service a rooms screen stands on, with Net on a fake socket (connected, id "p1abcdef"),
// the real string table in English, Voice without microphone or speakers, and a frame clock that
// the test steps by hand.
struct RoomsRig {
    NetRig net_rig;
    Loc loc;
    Mixer mixer;
    Sound sound{mixer, true, [](bool) {}};
    std::unique_ptr<Voice> voice;
    std::unique_ptr<FrameClock> frames;

    static constexpr const char* ME = "p1abcdef";

    RoomsRig() {
        loc.set_lang_silently(QStringLiteral("en"));
        net_rig.make_connected();
        voice = std::make_unique<Voice>(*net_rig.net, VoiceEnvironment{net_rig.clock, nullptr, nullptr, nullptr});
        frames = std::make_unique<FrameClock>(*net_rig.clock);
    }

    Net& net() { return *net_rig.net; }
    // The server says m; Net takes it in.
    void say(const QJsonObject& m) {
        net_rig.say(m);
        net_rig.poll();
    }
    // One frame of dt seconds.
    void frame(double dt) {
        net_rig.clock->t += dt;
        frames->step();
    }
    std::vector<QJsonObject> sent_of(const QString& type) {
        std::vector<QJsonObject> out;
        for (const QJsonObject& m : net_rig.sent())
            if (m.value("t").toString() == type) out.push_back(m);
        return out;
    }
    void clear_sent() { net_rig.wire().sent_text.clear(); }

    static QJsonObject player(const QString& id, const QJsonObject& extra = {}) {
        QJsonObject p{{"id", id}, {"name", "Name " + id}, {"account", "acc-" + id}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p.insert(it.key(), it.value());
        return p;
    }
    // A lobby record with the given players (the first is host unless said otherwise).
    static QJsonObject lobby(const QJsonArray& players, const QJsonObject& extra = {}) {
        QJsonObject r{{"t", "room"}, {"code", "ABCD"}, {"phase", "lobby"}, {"players", players}, {"max", 8}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }
    static QJsonArray seats(int n, bool me_host = true) {
        QJsonArray players;
        players.append(player(ME, {{"host", me_host}}));
        for (int i = 1; i < n; ++i)
            players.append(player(QStringLiteral("b%1").arg(i, 7, 10, QLatin1Char('0')), {{"host", !me_host && i == 1}}));
        return players;
    }
};
