/*
 * Keeps the client's connection to the server, the state learned over it and the settings file
 * that carries account and session across runs. poll() drives it: it watches the socket, drains
 * its frames and hands each JSON message to book_, which updates state and may send replies,
 * before the message signal goes out. Lost connections are retried there too, with separate timing
 * for a lost room and for idling. Replaced sockets wait in abandoned_ until a later poll, so that
 * code still holding a reference to one can return. Credentials pass through seal_ and open_ on
 * their way to and from disk.
 */
#include "net/net.h"
#include "net/protocol_names.h"

#include "diag/log.h"
#include "net/credential_cipher.h"
#include "net/file_name.h"
#include "net/identity.h"
#include "net/message.h"
#include "net/settings_file.h"
#include "net/websocket_transport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

const QString Net::DEFAULT_URL = QStringLiteral(GLOAMTIDE_DEFAULT_URL);
const QString Net::SITE = QStringLiteral(GLOAMTIDE_SITE);
const QString Net::SIGN_IN_PAGE = QStringLiteral(GLOAMTIDE_SITE "/signin.html");
const QString Net::SUPPORT_EMAIL = QStringLiteral(GLOAMTIDE_SUPPORT_EMAIL);
const QString Net::SETTINGS_FILE = QStringLiteral("settings.cfg");

namespace {

Net* the_net = nullptr;

int to_int(qint64 v) {
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Has the shape of the server's own LEFT message, with lost set, so a listener can handle both in
// one place.
QJsonObject left_lost() {
    return {{QStringLiteral("t"), gt::msg::q(gt::msg::LEFT)}, {QStringLiteral("lost"), true}};
}

} // namespace

NetEnvironment NetEnvironment::system(const QStringList& args) {
    NetEnvironment env;
    env.data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(env.data_dir);
    env.make_socket = [] { return std::make_unique<WebSocketTransport>(); };
    env.clock = std::make_shared<SteadyClock>();
    env.key_store = std::make_shared<FallbackKeyStore>(
        std::make_unique<KeychainKeyStore>(QStringLiteral("Gloamtide")),
        std::make_unique<FileKeyStore>(env.data_dir + QStringLiteral("/keys")));
    env.args = args;
    env.current_lang = [] { return QStringLiteral("ar"); };
    env.open_browser = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return env;
}

Net::Net(NetEnvironment env, QObject* parent)
    : QObject(parent)
    , env_(std::move(env)) {
    the_net = this;
    // Set before load_settings, which may replace both addresses with a --server argument and
    // settings_path_ with a --player one.
    url_ = DEFAULT_URL;
    home_url_ = url_;
    settings_path_ = env_.data_dir + QLatin1Char('/') + SETTINGS_FILE;
    load_settings();
    // No file or no stored id means a new identity. It is saved at once so that the next run finds
    // the same account.
    if (account_.isEmpty()) {
        first_start_ = true;
        new_account_();
        save_settings();
    }
}

Net::~Net() {
    if (socket_) socket_->abandon();
    if (the_net == this) the_net = nullptr;
}

Net& Net::instance() {
    return *the_net;
}

// ---- connection ----

bool Net::transport_allowed_(const QUrl& url) const {
    if (url.scheme() == QLatin1String("wss")) return true;
    if (url.scheme() != QLatin1String("ws")) return false;
    // The plain scheme passes only for this machine. A host name other than localhost does not
    // parse as an address, yields a null QHostAddress and is refused without a lookup.
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

// Replaces whatever socket there is and starts a new attempt on url_. Returning with active_ set
// means only that the attempt is under way; poll_once_ later sees it open or closed. A refused or
// failed start leaves active_ false, so the retry timing in poll_once_ takes over.
void Net::connect_to_server() {
    if (socket_) {
        socket_->abandon();
        // Kept alive in abandoned_, because this can run inside drain_ or a message handler that
        // still uses the old socket.
        abandoned_.push_back(std::move(socket_));
    }
    active_ = false;
    socket_ = env_.make_socket();
    connected_ = false;
    const QUrl target(url_);
    bool started = false;
    if (!transport_allowed_(target)) {
        Log::warn(
            QStringLiteral(
                "refusing to connect to %1: the account secret goes only over wss:// or to this machine")
                .arg(target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery)));
    } else {
        started = socket_->open(target);
    }
    if (!started) {
        abandoned_.push_back(std::move(socket_));
        emit connection_changed(false);
        return;
    }
    active_ = true;
}

// Runs the action now if connected, otherwise stores it for on_open_ and opens a new connection,
// dropping an attempt already under way. There is one slot: a second call replaces a waiting
// action, and the id makes the first caller's withdraw miss the newer one.
Net::Waiting Net::when_connected(Action action) {
    const Waiting id = ++last_waiting_;
    if (connected_) {
        action();
        return id;
    }
    pending_ = std::move(action);
    pending_id_ = id;
    connect_to_server();
    return id;
}

void Net::withdraw(Waiting waiting) {
    if (waiting == 0 || waiting != pending_id_) return;
    pending_.reset();
    pending_id_ = 0;
}

// Sends only on an open connection and otherwise drops the message without notice. Nothing is
// queued, so work that must wait for a connection goes through when_connected.
void Net::send(QJsonObject message) {
    const QString type = Msg::type(message);
    if (gt::msg::is(type, gt::msg::CREATE) || gt::msg::is(type, gt::msg::JOIN) || gt::msg::is(type, gt::msg::QUICK)) {
        message.insert(QStringLiteral("name"), player_name_);
        message.insert(QStringLiteral("lang"), env_.current_lang ? env_.current_lang() : saved_lang_);
        message.insert(QStringLiteral("gender"), gender_);
        message.insert(QStringLiteral("country"), country_);
        message.insert(QStringLiteral("avatar"), avatar_);
    }
    if (connected_ && socket_ && socket_->state() == Socket::State::Open)
        socket_->send_text(Msg::encode(message));
}

void Net::send_type_(const QString& type) {
    send({{QStringLiteral("t"), type}});
}

void Net::send_voice(const QByteArray& audio) {
    if (connected_ && socket_ && socket_->state() == Socket::State::Open) socket_->send_binary(audio);
}

// While connected, room_ stays until the server's LEFT reaches book_. Without a connection no
// answer can come, so the room is given up at once and give_up_ emits a LEFT itself.
void Net::leave_room() {
    if (connected_)
        send_type_(gt::msg::q(gt::msg::LEAVE));
    else
        give_up_();
}

void Net::poll() {
    // A handler that waits in an event loop (the system keychain does) lets the frame timer fire
    // again; that frame must not take the frames that this one has yet to hand out.
    if (polling_) return;
    polling_ = true;
    poll_once_();
    polling_ = false;
}

void Net::poll_once_() {
    // Freed here, at the start of a frame, when no drain_ further up the stack can hold one:
    // poll() lets no nested frame in.
    abandoned_.clear();
    const double now = now_();
    if (!active_ || !socket_) {
        if (reconnecting_) {
            // The deadline is tested before the next attempt. Both are looked at only while no
            // attempt is active, so one still connecting at retry_until_ is let run to its end.
            if (now >= retry_until_) {
                give_up_();
            } else if (now >= retry_at_) {
                retry_at_ = now + RETRY_EVERY;
                connect_to_server();
            }
        } else if (profile_done_ && now >= idle_retry_at_) {
            ++idle_retries_;
            // The count rises first, so attempts up to IDLE_RETRIES_FAST - 1 are followed by
            // IDLE_RETRY_EVERY and later ones by IDLE_RETRY_SLOW; on_open_ starts the count again.
            idle_retry_at_ = now + (idle_retries_ < IDLE_RETRIES_FAST ? IDLE_RETRY_EVERY : IDLE_RETRY_SLOW);
            connect_to_server();
        }
        return;
    }
    Socket& socket = *socket_;
    switch (socket.state()) {
    case Socket::State::Open:
        if (!connected_) on_open_();
        // on_open_ runs signal handlers and the waiting action, and either may have replaced the
        // socket; the same test guards the ping below.
        if (socket_.get() != &socket) return;
        drain_(socket);
        if (socket_.get() == &socket && connected_ && now >= ping_at_) {
            ping_at_ = now + PING_EVERY;
            send_type_(gt::msg::q(gt::msg::PING));
        }
        break;
    case Socket::State::Closed:
        // Frames that arrived just before the close are still handled (a last error or room).
        if (connected_) drain_(socket);
        if (socket_.get() == &socket) on_closed_(socket);
        break;
    case Socket::State::Connecting:
    case Socket::State::Closing:
        break;
    }
}

void Net::on_open_() {
    connected_ = true;
    idle_retries_ = 0;
    Log::info(QStringLiteral("connected to server"));
    ping_at_ = now_() + PING_EVERY;
    emit connection_changed(true);
    if (pending_) {
        Action action = std::move(*pending_);
        pending_.reset();
        pending_id_ = 0;
        action();
    }
}

void Net::drain_(Socket& socket) {
    SocketFrame frame;
    // A handled frame can replace socket_, as MOVED does; frames left in the old socket are then
    // not handled.
    while (socket_.get() == &socket && socket.next_frame(frame)) {
        if (!frame.binary) {
            handle_(frame.data);
        } else if (frame.data.size() > 8) {
            // The first 8 bytes are passed on as Latin-1 text and the rest as audio: a 20-byte
            // frame gives 12 bytes of audio, while one of 8 bytes or fewer has none and is
            // dropped.
            emit voice(QString::fromLatin1(frame.data.left(8)), frame.data.mid(8));
        } else {
            dropped_(QStringLiteral("voice frame of %1 bytes from server dropped").arg(frame.data.size()));
        }
    }
}

void Net::on_closed_(Socket& socket) {
    Log::info(QStringLiteral("connection closed (code %1, in room: %2)")
                  .arg(socket.close_code())
                  .arg(room_.isEmpty() ? QStringLiteral("false") : QStringLiteral("true")));
    const double now = now_();
    connected_ = false;
    active_ = false;
    pending_.reset();
    idle_retry_at_ = now + CLOSE_RETRY_AFTER;
    abandoned_.push_back(std::move(socket_));
    // Losing a room starts the recovery: first try after FIRST_RECONNECT_AFTER, end after
    // RETRY_FOR. A close during that time takes neither branch, so failed attempts do not push the
    // deadline back.
    if (!room_.isEmpty() && !reconnecting_) {
        reconnecting_ = true;
        resume_token_ = token_;
        retry_at_ = now + FIRST_RECONNECT_AFTER;
        retry_until_ = now + RETRY_FOR;
    } else if (!reconnecting_) {
        clear_room_();
        go_home_();
    }
    emit connection_changed(false);
}

void Net::give_up_() {
    Log::info(QStringLiteral("gave up reconnecting"));
    reconnecting_ = false;
    resume_token_.clear();
    forget_session_();
    clear_room_();
    go_home_();
    emit message(left_lost());
}

void Net::go_home_() {
    if (url_ == home_url_) return;
    Log::info(QStringLiteral("back to the first server"));
    url_ = home_url_;
    // A code still held here was never asked for: book_ clears it once the join or watch is sent.
    if (!moved_code_.isEmpty()) {
        // The server the room is on could not be reached: the join waiting for it fails.
        moved_code_.clear();
        emit message({{QStringLiteral("t"), gt::msg::q(gt::msg::ERROR)},
                      {QStringLiteral("code"), gt::msg::q(gt::err::ROOM_NOT_FOUND)}});
    }
}

// Switches to the server named in a MOVED message. Only url_ changes; home_url_ stays for
// go_home_. The code, watch flag and friend wait in members until the new server's WELCOME, where
// book_ turns them into a join or watch.
void Net::follow_move_(const QJsonObject& moved) {
    const QString url = Msg::str(moved, u"url");
    const QString code = Msg::str(moved, u"code");
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || !transport_allowed_(target) || code.isEmpty() || code.size() > 16) {
        dropped_(QStringLiteral("move to an unusable address ignored"));
        return;
    }
    const double now = now_();
    if (now >= moves_window_end_) {
        moves_window_end_ = now + MOVE_WINDOW;
        moves_ = 0;
    }
    // Stops servers from sending the client back and forth without end. A window opens with the
    // first move after the previous one ended, and a refused move leaves the connection and url_
    // as they were.
    if (++moves_ > MOVES_PER_WINDOW) {
        Log::warn(QStringLiteral("sent on too often; staying"));
        emit message({{QStringLiteral("t"), gt::msg::q(gt::msg::ERROR)},
                      {QStringLiteral("code"), gt::msg::q(gt::err::ROOM_NOT_FOUND)}});
        return;
    }
    Log::info(QStringLiteral("the room is on another server: moving there"));
    url_ = target.toString();
    moved_code_ = code;
    moved_to_watch_ = Msg::flag(moved, u"watch");
    moved_friend_ = Msg::str(moved, u"friend");
    // The seat left behind is not resumed: the room asked for is on the new server.
    reconnecting_ = false;
    resume_token_.clear();
    clear_room_();
    connect_to_server();
}

void Net::forget_session_() {
    if (saved_session_.isEmpty()) return;
    saved_session_.clear();
    save_settings();
}

void Net::clear_room_() {
    room_ = {};
    my_role_.clear();
}

// ---- messages ----

void Net::handle_(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        dropped_(QStringLiteral("bad message from server: %1").arg(QString::fromUtf8(text.left(120))));
        return;
    }
    // State first, signal second: handlers that ask this object see the message already applied.
    emit message(book_(doc.object()));
}

// Limits the log under a flood. The first DROP_LOG_LINES drops of a window are written out, the
// rest only counted, and the count is logged by the first drop after the window has ended.
void Net::dropped_(const QString& why) {
    const double now = now_();
    if (now >= drop_window_end_) {
        if (drop_unlogged_ > 0)
            Log::warn(QStringLiteral("%1 more bad frames from server dropped").arg(drop_unlogged_));
        drop_window_end_ = now + DROP_LOG_WINDOW;
        drop_logged_ = 0;
        drop_unlogged_ = 0;
    }
    if (drop_logged_ < DROP_LOG_LINES) {
        ++drop_logged_;
        Log::warn(why);
    } else {
        ++drop_unlogged_;
    }
}

// Applies a server message to the local state and returns the message to emit. That is the one
// received, except when a failed resume costs a room. Unknown types pass through unchanged.
QJsonObject Net::book_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (gt::msg::is(type, gt::msg::WELCOME)) {
        my_id_ = Msg::str(m, u"id");
        token_ = Msg::str(m, u"token");
        // A resumed seat ends the recovery. Any other WELCOME starts afresh, in this order: sign
        // in, ask for the old seat, then ask for the room that a move pointed to.
        if (Msg::flag(m, u"resumed")) {
            reconnecting_ = false;
            resume_token_.clear();
        } else {
            // Forced while a Google link is under way, since a player without a finished profile
            // would not be signed in otherwise.
            sign_in(!link_code_.isEmpty());
            if (!resume_token_.isEmpty())
                send({{QStringLiteral("t"), gt::msg::q(gt::msg::RESUME)},
                      {QStringLiteral("token"), resume_token_}});
            if (!moved_code_.isEmpty()) {
                if (!moved_to_watch_)
                    send({{QStringLiteral("t"), gt::msg::q(gt::msg::JOIN)}, {QStringLiteral("code"), moved_code_}});
                else if (!moved_friend_.isEmpty())
                    send({{QStringLiteral("t"), gt::msg::q(gt::msg::WATCH)}, {QStringLiteral("friend"), moved_friend_}});
                else
                    send({{QStringLiteral("t"), gt::msg::q(gt::msg::WATCH)}, {QStringLiteral("code"), moved_code_}});
                moved_code_.clear();
            }
        }
    } else if (gt::msg::is(type, gt::msg::ME)) {
        my_tag_ = to_int(Msg::integer(m, u"tag"));
        progress_ = Msg::object(m, u"progress");
        google_linked_ = Msg::flag(m, u"google");
        if (restoring_) take_restored_profile_(m);
        // A link still under way is announced again, as the earlier announcement may have gone to
        // a connection that has since closed; after LINK_RESEND_FOR this stops.
        if (!link_code_.isEmpty() && now_() - link_at_ < LINK_RESEND_FOR) send(link_start_message_());
        my_photo_ = Msg::str(m, u"photo");
        if (!pending_photo_.isEmpty()) {
            const QJsonObject photo = pending_photo_;
            pending_photo_ = {};
            send(photo);
        }
    } else if (gt::msg::is(type, gt::msg::LINKED)) {
        google_linked_ = true;
        end_link_();
    } else if (gt::msg::is(type, gt::msg::LINK_FAILED)) {
        end_link_();
    } else if (gt::msg::is(type, gt::msg::ACCOUNT_RESTORE)) {
        // An empty value would leave no usable identity, so it counts as absent.
        const QString account = Msg::str(m, u"account");
        const QString secret = Msg::str(m, u"secret");
        if (!account.isEmpty()) account_ = account;
        if (!secret.isEmpty()) {
            account_secret_ = secret;
            unopened_secret_.clear();
        }
        google_linked_ = true;
        profile_done_ = true;
        // Makes the next ME bring in the account's name, gender and country. profile_done_ is set
        // as well, or the plain sign_in below would return without sending.
        restoring_ = true;
        end_link_();
        save_settings();
        sign_in();
    } else if (gt::msg::is(type, gt::msg::ACCOUNT_DELETED)) {
        reset_account();
    } else if (gt::msg::is(type, gt::msg::PROGRESS)) {
        progress_ = Msg::object(m, u"p");
    } else if (gt::msg::is(type, gt::msg::ME_PHOTO)) {
        my_photo_ = Msg::str(m, u"photo");
    } else if (gt::msg::is(type, gt::msg::FRIENDS)) {
        friends_ = Msg::list(m, u"list");
        blocked_ = Msg::list(m, u"blocked");
    } else if (gt::msg::is(type, gt::msg::MSG)) {
        const QString sender = Msg::str(Msg::object(m, u"m"), u"sender");
        if (!sender.isEmpty() && sender != account_ && sender != open_chat_) {
            set_unread_(sender, [](qint64 unread) {
                // The clamp leaves room for the + 1: -5 becomes 1, and a count at the int limit
                // stays there.
                return std::clamp<qint64>(unread, 0, std::numeric_limits<int>::max() - 1) + 1;
            });
        }
    } else if (gt::msg::is(type, gt::msg::MOVED)) {
        follow_move_(m);
    } else if (gt::msg::is(type, gt::msg::RESUME_FAILED)) {
        resume_token_.clear();
        forget_session_();
        // At start-up a stored token can fail with no room held; then the message passes on as it
        // came. With a room to lose, listeners get a LEFT with lost set in its place.
        if (reconnecting_ || !room_.isEmpty()) {
            reconnecting_ = false;
            clear_room_();
            return left_lost();
        }
    } else if (gt::msg::is(type, gt::msg::ROOM)) {
        if (m.value(u"phase") != room_.value(u"phase")) {
            Log::info(QStringLiteral("room %1 phase %2")
                          .arg(Msg::str(m, u"code", QStringLiteral("?")),
                               Msg::str(m, u"phase", QStringLiteral("?"))));
        }
        room_ = m;
        my_role_ = Msg::str(Msg::object(m, u"you"), u"role");
        // Further ROOM messages under the same token do not write the file again.
        if (saved_session_ != token_) {
            saved_session_ = token_;
            save_settings();
        }
    } else if (gt::msg::is(type, gt::msg::LEFT)) {
        clear_room_();
        forget_session_();
    }
    return m;
}

// ---- account ----

void Net::sign_in(bool force) {
    if (!(profile_done_ || force) || account_.isEmpty()) return;
    send({{QStringLiteral("t"), gt::msg::q(gt::msg::AUTH)},
          {QStringLiteral("account"), account_},
          {QStringLiteral("secret"), account_secret_},
          {QStringLiteral("name"), player_name_},
          {QStringLiteral("gender"), gender_},
          {QStringLiteral("country"), country_},
          {QStringLiteral("avatar"), avatar_},
          {QStringLiteral("show_online"), show_online_},
          {QStringLiteral("allow_join"), allow_join_}});
}

void Net::take_restored_profile_(const QJsonObject& m) {
    restoring_ = false;
    // A name is taken even when empty, as long as it is a string; an empty gender or country
    // leaves the local value.
    if (m.value(u"name").isString()) player_name_ = Msg::str(m, u"name");
    const QString gender = Msg::str(m, u"gender");
    const QString country = Msg::str(m, u"country");
    if (!gender.isEmpty()) gender_ = gender;
    if (!country.isEmpty()) country_ = country;
    save_settings();
}

void Net::new_account_() {
    account_ = identity::new_account_id();
    account_secret_ = identity::new_account_secret();
    unopened_secret_.clear();
    google_linked_ = false;
}

void Net::reset_account() {
    new_account_();
    profile_done_ = false;
    my_photo_.clear();
    my_tag_ = 0;
    friends_ = {};
    blocked_ = {};
    pending_photo_ = {};
    save_settings();
}

void Net::sign_out() {
    reset_account();
    // The open connection stays signed in as the old account until it closes; a new one starts
    // unsigned, and the new identity signs in on it once it has a profile. Nothing of the old
    // session carries over: no room to resume, no pending action, no Google link under way.
    pending_.reset();
    reconnecting_ = false;
    resume_token_.clear();
    end_link_();
    clear_room_();
    forget_session_();
    // connect_to_server clears connected_ without a signal when its attempt starts, so the change
    // is announced here, before the swap.
    if (connected_) {
        connected_ = false;
        emit connection_changed(false);
    }
    connect_to_server();
}

void Net::set_privacy(bool online_visible, bool friends_join) {
    show_online_ = online_visible;
    allow_join_ = friends_join;
    save_settings();
    send({{QStringLiteral("t"), gt::msg::q(gt::msg::PRIVACY)},
          {QStringLiteral("show_online"), show_online_},
          {QStringLiteral("allow_join"), allow_join_}});
}

void Net::start_google_link(bool first) {
    link_code_ = identity::new_link_nonce();
    link_key_ = identity::new_link_key();
    link_at_ = now_();
    // The page speaks the player's language.
    QUrl page(SIGN_IN_PAGE + QStringLiteral("?n=") + link_code_ + QStringLiteral("&lang=") +
              (env_.current_lang ? env_.current_lang() : saved_lang_));
    // Browsers send the fragment to no server and in no Referer: whoever sees the page's address in
    // a log or over a shoulder has the nonce but not the key.
    page.setFragment(QStringLiteral("k=") + link_key_);
    // The announcement is built now and captured with the page, so both carry the same nonce even
    // if link_code_ is cleared before the connection opens. The server is told before the browser
    // starts.
    when_connected([this, first, start = link_start_message_(), page] {
        if (first) sign_in(true);
        send(start);
        if (env_.open_browser) env_.open_browser(page);
    });
}

QJsonObject Net::link_start_message_() const {
    return {{QStringLiteral("t"), gt::msg::q(gt::msg::LINK_START)},
            {QStringLiteral("nonce"), link_code_},
            {QStringLiteral("key"), identity::link_key_digest(link_key_)}};
}

void Net::end_link_() {
    link_code_.clear();
    link_key_.clear();
}

void Net::clear_unread(const QString& friend_id) {
    set_unread_(friend_id, [](qint64) { return qint64{0}; });
}

void Net::set_unread_(const QString& friend_id, const std::function<qint64(qint64)>& change) {
    for (qsizetype i = 0; i < friends_.size(); ++i) {
        QJsonObject entry = friends_.at(i).toObject();
        if (Msg::str(entry, u"id") != friend_id) continue;
        entry.insert(QStringLiteral("unread"), change(Msg::integer(entry, u"unread")));
        friends_.replace(i, entry);
    }
}

// Adds the unread counts and one for each incoming entry: 3 unread and one incoming give 4. The
// sum runs in 64 bits and is clamped to int at the end.
int Net::social_badge() const {
    qint64 badge = 0;
    for (const QJsonValue& v : friends_) {
        const QJsonObject entry = v.toObject();
        // Counts are the server's: a huge or negative one must not wrap the sum.
        badge += std::clamp<qint64>(Msg::integer(entry, u"unread"), 0, std::numeric_limits<int>::max());
        if (Msg::str(entry, u"status") == QLatin1String("incoming")) ++badge;
    }
    return to_int(badge);
}

QStringList Net::room_accounts() const {
    QStringList out;
    for (const QJsonValue& v : Msg::list(room_, u"players")) {
        const QString account = Msg::str(v.toObject(), u"account");
        if (!account.isEmpty()) out << account;
    }
    return out;
}

// ---- settings file ----

void Net::load_settings() {
    // Arguments come first because --player chooses which file is read. Both prefixes are 9
    // characters long, hence mid(9): --player=2 gives settings_player2.cfg in data_dir.
    for (const QString& arg : env_.args) {
        if (arg.startsWith(QLatin1String("--server="))) {
            url_ = arg.mid(9);
            home_url_ = url_;
        } else if (arg.startsWith(QLatin1String("--player="))) {
            settings_path_ =
                env_.data_dir + QStringLiteral("/settings_player%1.cfg").arg(file_name_safe(arg.mid(9)));
        }
    }
    const auto file = SettingsFile::read(settings_path_);
    if (!file) return;
    player_name_ = file->text_of(QStringLiteral("player"), QStringLiteral("name"), {});
    saved_lang_ = file->text_of(QStringLiteral("player"), QStringLiteral("lang"), QStringLiteral("ar"));
    gender_ = file->text_of(QStringLiteral("player"), QStringLiteral("gender"), {});
    country_ = file->text_of(QStringLiteral("player"), QStringLiteral("country"), {});
    avatar_ = to_int(file->integer_of(QStringLiteral("player"), QStringLiteral("avatar"), 0));
    profile_done_ = file->flag_of(QStringLiteral("player"), QStringLiteral("profile_done"), false);
    voices_on_ = file->flag_of(QStringLiteral("sound"), QStringLiteral("voices"), true);
    show_online_ = file->flag_of(QStringLiteral("privacy"), QStringLiteral("show_online"), true);
    allow_join_ = file->flag_of(QStringLiteral("privacy"), QStringLiteral("allow_join"), true);
    account_ = file->text_of(QStringLiteral("account"), QStringLiteral("id"), {});
    QString unopened;
    account_secret_ = open_(file->text_of(QStringLiteral("account"), QStringLiteral("secret"), {}),
                            QStringLiteral("secret"), unopened);
    // Kept apart from account_secret_, which is empty if opening failed, so that save_settings
    // writes the sealed value back unchanged.
    unopened_secret_ = unopened;
    // A session token that does not open is only a lost resume; nothing to keep.
    QString unopened_session;
    saved_session_ = open_(file->text_of(QStringLiteral("net"), QStringLiteral("session"), {}),
                           QStringLiteral("session"), unopened_session);
    // Lets the first WELCOME of this run ask for the seat of the last one.
    resume_token_ = saved_session_;
}

void Net::save_settings() {
    const QString secret = seal_(account_secret_, QStringLiteral("secret"), unopened_secret_);
    const QString session = seal_(saved_session_, QStringLiteral("session"), {});
    // Sealing failed although there was something to seal. Writing now would replace the stored
    // credentials with empty values, so the old file stays.
    if ((!account_secret_.isEmpty() && secret.isEmpty()) ||
        (!saved_session_.isEmpty() && session.isEmpty())) {
        Log::warn(QStringLiteral("no key to protect the credentials with; settings not saved"));
        return;
    }
    SettingsFile file;
    file.set(QStringLiteral("net"), QStringLiteral("session"), session);
    file.set(QStringLiteral("player"), QStringLiteral("name"), player_name_);
    file.set(QStringLiteral("player"), QStringLiteral("lang"),
             env_.current_lang ? env_.current_lang() : saved_lang_);
    file.set(QStringLiteral("player"), QStringLiteral("gender"), gender_);
    file.set(QStringLiteral("player"), QStringLiteral("country"), country_);
    file.set(QStringLiteral("player"), QStringLiteral("avatar"), static_cast<qint64>(avatar_));
    file.set(QStringLiteral("player"), QStringLiteral("profile_done"), profile_done_);
    file.set(QStringLiteral("sound"), QStringLiteral("voices"), voices_on_);
    file.set(QStringLiteral("privacy"), QStringLiteral("show_online"), show_online_);
    file.set(QStringLiteral("privacy"), QStringLiteral("allow_join"), allow_join_);
    file.set(QStringLiteral("account"), QStringLiteral("id"), account_);
    file.set(QStringLiteral("account"), QStringLiteral("secret"), secret);
    if (!file.write(settings_path_))
        Log::warn(QStringLiteral("cannot write settings file %1").arg(settings_path_));
}

// The name carries the file name, so each --player file has its own key: settings_player2.cfg uses
// "credentials key for settings_player2.cfg". A changed name would leave stored values unopenable.
QString Net::key_name_() const {
    return QStringLiteral("credentials key for ") + QFileInfo(settings_path_).fileName();
}

// Returns the cipher for the current settings file, owned by cipher_cache_, or null if no key can
// be had. A failure is not cached, so the next call asks the store again.
CredentialCipher* Net::cipher_() {
    const QString name = key_name_();
    if (cipher_cache_ && cipher_for_ == name) return cipher_cache_.get();
    if (!env_.key_store) return nullptr;
    KeyStore::Lookup lookup = env_.key_store->read_key(name);
    // Only a store that says Missing gets a new key. Replacing one that is merely unavailable
    // would make the values sealed with it unreadable for good.
    if (lookup.status == KeyStore::Status::Missing) {
        lookup.key = identity::random_bytes(CredentialCipher::KEY_BYTES);
        // A key that was not stored must not be used: what it seals could not be opened in the
        // next run.
        if (!env_.key_store->write_key(name, lookup.key)) return nullptr;
    } else if (lookup.status != KeyStore::Status::Found || lookup.key.size() != CredentialCipher::KEY_BYTES) {
        return nullptr;
    }
    cipher_cache_ = std::make_unique<CredentialCipher>(lookup.key);
    cipher_for_ = name;
    return cipher_cache_.get();
}

QString Net::seal_(const QString& plain, const QString& field, const QString& unopened) {
    // With no plain value, the sealed text that could not be opened goes back to the file as it
    // was; save_settings passes none for the session.
    if (plain.isEmpty()) return unopened;
    CredentialCipher* cipher = cipher_();
    return cipher ? cipher->seal(plain, field) : QString();
}

QString Net::open_(const QString& stored, const QString& field, QString& unopened) {
    unopened.clear();
    // A plain value from an older file is used as it is and sealed at the next save.
    if (!CredentialCipher::is_sealed(stored)) return stored;
    if (CredentialCipher* cipher = cipher_()) {
        if (auto plain = cipher->open(stored, field)) return *plain;
    }
    Log::warn(
        QStringLiteral("cannot open the stored %1 with this machine's key; keeping it as it is").arg(field));
    unopened = stored;
    return {};
}
