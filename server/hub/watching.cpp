// The hub's side of watching a game: a friend's game by the friend's account, any game by its code. The
// friendship, the friend's leave to join them and the blocks of those at the table are checked here; what
// the room allows, by the engine.

#include "hub/hub.h"

#include "core/log.h"
#include "game/room_code.h"
#include "gloamtide/protocol.h"
#include "request/fields.h"

namespace json = boost::json;
using gt::request::account_field;
using gt::request::string_field;

namespace gt::hub {

void Hub::watch(ConnectionState& conn, const json::object& message) {
    if (!engine_) return send_error(conn, gt::err::NOT_ALLOWED);
    const std::string me = conn.account_id();
    const std::string friend_account = account_field(message, "friend");
    if (!friend_account.empty()) {
        if (friend_account == me) return send_error(conn, gt::err::BAD_VALUE);
        when_friends(me, friend_account, [this, friend_account](ConnectionState& mine) {
            ConnectionState* friend_conn = connection_of_account(friend_account);
            // A game is watched on its own process: a friend playing on another is followed there, whose
            // process checks again what it can see.
            if (!friend_conn && cluster_)
                return find_elsewhere(
                    mine.account_id(), friend_account,
                    [this, friend_account](ConnectionState& me, std::optional<gt::storage::SessionRow> row,
                                           const std::string&) {
                        if (!row || !row->show_online) return send_error(me, gt::err::FRIEND_OFFLINE);
                        if (row->room.empty()) return send_error(me, gt::err::FRIEND_UNAVAILABLE);
                        if (!row->allow_join) return send_error(me, gt::err::NOT_ALLOWED);
                        move_to_watch(me, row->room, friend_account, [this](ConnectionState& here) {
                            send_error(here, gt::err::FRIEND_UNAVAILABLE);
                        });
                    });
            // A friend who hides being online is offline here too.
            if (!friend_conn || !friend_conn->presence.show_online)
                return send_error(mine, gt::err::FRIEND_OFFLINE);
            update_presence(*friend_conn);
            const Presence& where = friend_conn->presence;
            if (where.room.empty()) return send_error(mine, gt::err::FRIEND_UNAVAILABLE);
            // Friends may follow a friend only where the friend lets friends join.
            if (!where.allow_join) return send_error(mine, gt::err::NOT_ALLOWED);
            watch_unless_blocked(mine.account_id(), where.room, true);
        });
        return;
    }
    if (string_field(message, "code").empty()) return send_error(conn, gt::err::BAD_VALUE);
    // Codes are guessed as for joining: the same limits count the misses.
    const std::string code = gt::game::normalise_room_code(string_field(message, "code"));
    // A game under way on another process is watched there; only a code that is no room anywhere is a miss.
    if (cluster_ && !code.empty() && !engine_->has_room(code)) {
        if (!codes_left(conn)) return;
        return move_to_watch(conn, code, "", [this, me, code](ConnectionState& here) {
            count_wrong_code(here);
            watch_unless_blocked(me, code, false);
        });
    }
    if (!may_try_code(conn, message)) return;
    watch_unless_blocked(me, std::string(string_field(message, "code")), false);
}

void Hub::watch_unless_blocked(const std::string& me, const std::string& code, bool friend_there) {
    auto alive = alive_;
    std::vector<std::string> seated = engine_->room_accounts(code);
    executors_.storage([this, alive, me, code, friend_there, seated = std::move(seated)] {
        std::string refusal;
        try {
            for (const auto& player : seated)
                if (storage_.blocks(player, me)) {
                    refusal = gt::err::BLOCKED;
                    break;
                }
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while checking blocks: ") + e.what());
            refusal = gt::err::STORAGE_ERROR;
        }
        executors_.hub([this, alive, me, code, friend_there, refusal] {
            if (!*alive) return;
            ConnectionState* conn = connection_of_account(me);
            if (!conn) return;
            if (!refusal.empty()) return send_error(*conn, refusal);
            give_identity(*conn);
            engine_->watch(conn->player_id(), code, conn->profile.name, friend_there);
        });
    });
}

} // namespace gt::hub
