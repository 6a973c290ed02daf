/*
 * Builds a Net on fakes so that tests decide when sockets open, what the server says and what time
 * it is. Each socket the Net asks for gets a FakeWire of its own, kept in order, and the helpers
 * act on the newest. Server messages are queued on the wire and handled at the next poll; what Net
 * raises is collected in vectors, and what it sends is read back from the wire as JSON.
 */
#pragma once

#include "net/message.h"
#include "net/net.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <ostream>
#include <vector>

// GoogleTest calls this to show a QString in a failed check as readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

#include "support/fake_socket.h"

struct NetRig {
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<KeyStore> keys = std::make_shared<MemoryKeyStore>();
    std::vector<std::shared_ptr<FakeWire>> wires;
    // Read whenever a socket is made, so a change affects later sockets and not those already
    // there.
    bool sockets_can_start = true;
    QString lang = QStringLiteral("en");
    std::vector<QUrl> browsed;
    std::unique_ptr<Net> net;
    std::vector<QJsonObject> messages;
    std::vector<bool> changes;
    std::vector<std::pair<QString, QByteArray>> voices;

    NetEnvironment environment(const QStringList& args) {
        NetEnvironment env;
        env.make_socket = [this] {
            wires.push_back(std::make_shared<FakeWire>());
            return std::make_unique<FakeSocket>(wires.back(), sockets_can_start);
        };
        env.clock = clock;
        env.key_store = keys;
        env.data_dir = dir.path();
        env.args = args;
        env.current_lang = [this] { return lang; };
        env.open_browser = [this](const QUrl& url) { browsed.push_back(url); };
        return env;
    }

    Net& make(const QStringList& args = {}) {
        // The old Net goes before the new one is built, so the two never share the settings and
        // keys at the same time. Both stay in the rig, which is how a second make() acts as a
        // restart.
        net.reset();
        net = std::make_unique<Net>(environment(args));
        QObject::connect(net.get(), &Net::message, [this](const QJsonObject& m) { messages.push_back(m); });
        QObject::connect(net.get(), &Net::connection_changed, [this](bool ok) { changes.push_back(ok); });
        QObject::connect(net.get(), &Net::voice, [this](const QString& id, const QByteArray& audio) {
            voices.emplace_back(id, audio);
        });
        return *net;
    }

    // A Net whose profile is done, connected and past the welcome (auth sent).
    Net& make_connected(const QStringList& args = {}) {
        make(args);
        net->set_profile_done(true);
        net->connect_to_server();
        open();
        say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}});
        poll();
        return *net;
    }

    // Needs at least one socket made, since back() on an empty vector is undefined.
    FakeWire& wire() { return *wires.back(); }
    void open() {
        wire().state = Socket::State::Open;
        poll();
    }
    void close(int code = 1001) {
        wire().state = Socket::State::Closed;
        wire().code = code;
        poll();
    }
    void say(const QJsonObject& m) { wire().incoming.push_back({false, Msg::encode(m)}); }
    void say_raw(const QByteArray& text) { wire().incoming.push_back({false, text}); }
    void poll() { net->poll(); }
    // Moves the clock to t and polls once.
    void at(double t) {
        clock->t = t;
        poll();
    }

    static QJsonObject parse(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }
    // Covers what was sent since sent_text was last cleared, so tests clear it to look at one step
    // alone.
    std::vector<QJsonObject> sent(const FakeWire& w) const {
        std::vector<QJsonObject> out;
        for (const QByteArray& text : w.sent_text)
            out.push_back(parse(text));
        return out;
    }
    std::vector<QJsonObject> sent() { return sent(wire()); }
    QStringList sent_types(const FakeWire& w) const {
        QStringList out;
        for (const QJsonObject& m : sent(w))
            out << Msg::type(m);
        return out;
    }
    QStringList sent_types() { return sent_types(wire()); }
    QStringList message_types() const {
        QStringList out;
        for (const QJsonObject& m : messages)
            out << Msg::type(m);
        return out;
    }
    QString settings_text() const {
        QFile file(net->settings_path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
};

inline QJsonObject room_msg(const QString& phase, const QJsonArray& players = {},
                            const QJsonObject& you = {}) {
    QJsonObject m{{"t", "room"}, {"code", "ABCD"}, {"phase", phase}, {"players", players}};
    // An empty you is left out of the message, not sent as an empty object.
    if (!you.isEmpty()) m.insert("you", you);
    return m;
}
