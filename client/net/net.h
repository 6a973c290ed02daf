#pragma once

#include "net/clock.h"
#include "net/key_store.h"
#include "net/socket.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CredentialCipher;

// What Net needs from its surroundings; the application passes the real ones, tests fakes.
struct NetEnvironment {
    SocketFactory make_socket;
    std::shared_ptr<MonoClock> clock;
    std::shared_ptr<KeyStore> key_store;
    // The per-user data directory that holds the settings files.
    QString data_dir;
    // The program's user arguments, without the program name.
    QStringList args;
    // The string table's current language.
    std::function<QString()> current_lang;
    std::function<void(const QUrl&)> open_browser;

    // Real socket, clock, keychain (with a private-file fallback), data directory and browser.
    static NetEnvironment system(const QStringList& args);
};

// The client's one connection to the game server, its session, the settings file and the account
// identity. Polled once per frame; every event is raised from inside poll() or the call that
// caused it.
class Net : public QObject {
    Q_OBJECT

public:
    static constexpr double RETRY_EVERY = 2.0;
    static constexpr double RETRY_FOR = 55.0;
    static constexpr double PING_EVERY = 20.0;
    static constexpr double CLOSE_RETRY_AFTER = 3.0;
    static constexpr double IDLE_RETRY_EVERY = 5.0;
    static constexpr double IDLE_RETRY_SLOW = 15.0;
    static constexpr int IDLE_RETRIES_FAST = 6;
    static constexpr double FIRST_RECONNECT_AFTER = 1.0;
    static constexpr double LINK_RESEND_FOR = 540.0;
    // Servers that keep sending the player on (a stale room table) are not followed round in circles:
    // this many moves a window, then the join fails like one to a room that is gone.
    static constexpr int MOVES_PER_WINDOW = 3;
    static constexpr double MOVE_WINDOW = 30.0;
    // A server that sends nothing but garbage must not fill the log: this many lines a minute about
    // dropped frames, then one line with how many more were dropped.
    static constexpr int DROP_LOG_LINES = 10;
    static constexpr double DROP_LOG_WINDOW = 60.0;

    static const QString DEFAULT_URL;
    static const QString SITE;
    static const QString SIGN_IN_PAGE;
    static const QString SUPPORT_EMAIL;
    static const QString SETTINGS_FILE;

    using Action = std::function<void()>;
    // Names one action waiting for the connection; 0 names none.
    using Waiting = quint64;

    explicit Net(NetEnvironment env, QObject* parent = nullptr);
    ~Net() override;

    static Net& instance();

    // Connection (the shell calls connect_to_server once at the end of start-up).
    void connect_to_server();
    // Runs the action now when connected, otherwise holds it (one at a time: a newer one replaces
    // it) until the next open.
    Waiting when_connected(Action action);
    // A caller that gave up waiting (and told the player so) takes its action back: it must never
    // run later. Does nothing once the action has run or was replaced.
    void withdraw(Waiting waiting);
    void send(QJsonObject message);
    void send_voice(const QByteArray& audio);
    void leave_room();
    void poll();

    // Settings and identity.
    void load_settings();
    void save_settings();
    void reset_account();
    // Signing out: a new identity (reset_account) on a new connection, so that nothing of the old
    // account (its friends, invitations, messages, progress) reaches the next player.
    void sign_out();
    void sign_in(bool force = false);
    void set_privacy(bool online_visible, bool friends_join);
    void start_google_link(bool first = false);
    int social_badge() const;
    QStringList room_accounts() const;

    // Session state.
    const QString& url() const { return url_; }
    bool connected() const { return connected_; }
    bool reconnecting() const { return reconnecting_; }
    const QString& my_id() const { return my_id_; }
    const QString& token() const { return token_; }
    const QJsonObject& room() const { return room_; }
    const QString& my_role() const { return my_role_; }

    // Settings, profile and account.
    const QString& settings_path() const { return settings_path_; }
    const QString& player_name() const { return player_name_; }
    const QString& saved_lang() const { return saved_lang_; }
    // This run made the account identity: no settings file held one (the first run on a device).
    bool first_start() const { return first_start_; }
    bool voices_on() const { return voices_on_; }
    const QString& gender() const { return gender_; }
    const QString& country() const { return country_; }
    int avatar() const { return avatar_; }
    bool profile_done() const { return profile_done_; }
    const QString& account() const { return account_; }
    const QString& account_secret() const { return account_secret_; }
    bool show_online() const { return show_online_; }
    bool allow_join() const { return allow_join_; }
    bool google_linked() const { return google_linked_; }
    int my_tag() const { return my_tag_; }
    const QString& my_photo() const { return my_photo_; }
    const QJsonObject& pending_photo() const { return pending_photo_; }
    const QJsonObject& progress() const { return progress_; }
    const QJsonArray& friends() const { return friends_; }
    const QJsonArray& blocked() const { return blocked_; }
    const QString& open_chat() const { return open_chat_; }

    // Written by the profile set-up, the settings panel and the chat sheet; none of these save by
    // itself (the caller saves once it has set everything).
    void set_player_name(const QString& name) { player_name_ = name; }
    void set_gender(const QString& gender) { gender_ = gender; }
    void set_country(const QString& country) { country_ = country; }
    void set_avatar(int avatar) { avatar_ = avatar; }
    void set_profile_done(bool done) { profile_done_ = done; }
    void set_voices_on(bool on) { voices_on_ = on; }
    void set_pending_photo(const QJsonObject& message) { pending_photo_ = message; }
    void set_open_chat(const QString& account) { open_chat_ = account; }
    // The chat sheet, on opening a friend's chat: that friend's entries count nothing unread.
    void clear_unread(const QString& friend_id);

signals:
    void message(const QJsonObject& message);
    void connection_changed(bool ok);
    void voice(const QString& speaker, const QByteArray& audio);

private:
    double now_() const { return env_.clock->now(); }
    void poll_once_();
    bool transport_allowed_(const QUrl& url) const;
    void on_open_();
    void on_closed_(Socket& socket);
    void drain_(Socket& socket);
    void handle_(const QByteArray& text);
    void dropped_(const QString& why);
    QJsonObject book_(const QJsonObject& m);
    void give_up_();
    // Another server process holds the room: reconnect there, sign in and join it.
    void follow_move_(const QJsonObject& moved);
    void go_home_();
    void forget_session_();
    void clear_room_();
    void new_account_();
    void take_restored_profile_(const QJsonObject& m);
    // `link_start` for the link under way: its nonce and the digest of its key.
    QJsonObject link_start_message_() const;
    void end_link_();
    // Gives every friend entry with that id the unread count change(old count).
    void set_unread_(const QString& friend_id, const std::function<qint64(qint64)>& change);
    void send_type_(const QString& type);
    QString key_name_() const;
    CredentialCipher* cipher_();
    QString seal_(const QString& plain, const QString& field, const QString& unopened);
    QString open_(const QString& stored, const QString& field, QString& unopened);

    NetEnvironment env_;

    QString url_;
    // Where the player first connects (the default or --server); a move elsewhere lasts while it holds a room.
    QString home_url_;
    QString moved_code_; // joined (or watched) on the next sign-in, after a move
    bool moved_to_watch_ = false;
    QString moved_friend_; // the friend to watch there, when a friend's game is followed
    int moves_ = 0;
    double moves_window_end_ = 0.0;
    bool connected_ = false;
    bool reconnecting_ = false;
    QString my_id_;
    QString token_;
    QJsonObject room_;
    QString my_role_;

    bool active_ = false;
    bool polling_ = false;
    std::unique_ptr<Socket> socket_;
    // Abandoned sockets live until the next poll, so a handler that reconnects mid-poll is safe.
    std::vector<std::unique_ptr<Socket>> abandoned_;
    std::optional<Action> pending_;
    Waiting pending_id_ = 0;
    Waiting last_waiting_ = 0;
    QString resume_token_;
    QString saved_session_;
    double retry_at_ = 0.0;
    double retry_until_ = 0.0;
    double ping_at_ = 0.0;
    double idle_retry_at_ = 5.0;
    int idle_retries_ = 0;
    double drop_window_end_ = 0.0;
    int drop_logged_ = 0;
    qint64 drop_unlogged_ = 0;

    QString settings_path_;
    QString player_name_;
    QString saved_lang_ = QStringLiteral("ar");
    bool first_start_ = false;
    bool voices_on_ = true;
    QString gender_;
    QString country_;
    int avatar_ = 0;
    bool profile_done_ = false;
    QString account_;
    QString account_secret_;
    bool show_online_ = true;
    bool allow_join_ = true;
    bool google_linked_ = false;
    int my_tag_ = 0;
    QString my_photo_;
    QJsonObject pending_photo_;
    QJsonObject progress_;
    QJsonArray friends_;
    QJsonArray blocked_;
    QString open_chat_;
    QString link_code_;
    // The link's key: only the sign-in page gets it, in its address fragment; the server hears its digest.
    QString link_key_;
    double link_at_ = 0.0;
    bool restoring_ = false;

    // Sealed values that this run's key could not open; written back unchanged so that a later
    // run with the right key still finds them.
    QString unopened_secret_;
    QString unopened_session_;
    std::unique_ptr<CredentialCipher> cipher_cache_;
    QString cipher_for_;
};
