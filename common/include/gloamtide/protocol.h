#pragma once

// Names of the wire protocol: message types (the `t` field of every text frame) and the error codes
// that an `error` message may carry. Both programs use these constants so that a typo cannot split them.

#include <array>
#include <string_view>

namespace gt::msg {
inline constexpr std::string_view AUTH = "auth";
inline constexpr std::string_view RESUME = "resume";
inline constexpr std::string_view PING = "ping";
inline constexpr std::string_view LINK_START = "link_start";
inline constexpr std::string_view PRIVACY = "privacy";
inline constexpr std::string_view LEAVE = "leave";
inline constexpr std::string_view ACCOUNT_DELETE = "account_delete";
inline constexpr std::string_view QUICK = "quick";
inline constexpr std::string_view CREATE = "create";
inline constexpr std::string_view JOIN = "join";
inline constexpr std::string_view LIST = "list";
inline constexpr std::string_view READY = "ready";
inline constexpr std::string_view SETTINGS = "settings";
inline constexpr std::string_view START = "start";
// A private room's host seats a practice player in a free seat, or sends one (by `id`) away.
inline constexpr std::string_view ADD_BOT = "add_bot";
inline constexpr std::string_view REMOVE_BOT = "remove_bot";
inline constexpr std::string_view ACT = "act";
inline constexpr std::string_view VOTE = "vote";
inline constexpr std::string_view TURN = "turn";
inline constexpr std::string_view SKIP = "skip";
inline constexpr std::string_view CHAT = "chat";
inline constexpr std::string_view REACT = "react";
inline constexpr std::string_view MUTE = "mute";
inline constexpr std::string_view FRIENDS = "friends";
inline constexpr std::string_view SEARCH = "search";
inline constexpr std::string_view FRIEND_REQUEST = "friend_request";
inline constexpr std::string_view FRIEND_RESPOND = "friend_respond";
inline constexpr std::string_view FRIEND_REMOVE = "friend_remove";
inline constexpr std::string_view BLOCK = "block";
inline constexpr std::string_view UNBLOCK = "unblock";
inline constexpr std::string_view REPORT = "report";
inline constexpr std::string_view INVITE = "invite";
inline constexpr std::string_view JOIN_FRIEND = "join_friend";
inline constexpr std::string_view JOIN_ANSWER = "join_answer";
inline constexpr std::string_view HOST_ANSWER = "host_answer";
inline constexpr std::string_view INVITE_ANSWER = "invite_answer";
inline constexpr std::string_view MSG_HISTORY = "msg_history";
// The player has seen a friend's messages in an open chat: they are read, and the friend is told.
inline constexpr std::string_view MSG_SEEN = "msg_seen";
inline constexpr std::string_view MSG_SEND = "msg_send";
inline constexpr std::string_view IMG_SEND = "img_send";
inline constexpr std::string_view REPORT_MSG = "report_msg";
inline constexpr std::string_view PHOTO_GET = "photo_get";
inline constexpr std::string_view IMG_GET = "img_get";
inline constexpr std::string_view PHOTO_SET = "photo_set";
inline constexpr std::string_view PHOTO_REMOVE = "photo_remove";
inline constexpr std::string_view EQUIP = "equip";
inline constexpr std::string_view LEADERBOARD = "leaderboard";
// A player's finished games: `history` asks for a page (answered by `history` with `games`), `game_story`
// for one game whole.
inline constexpr std::string_view GAME_STORY = "game_story";
// Following a game under way from outside the table: `watch` with `code` or `friend` (answered by `watch`
// with the room's `code`, then its records), `unwatch` to stop (answered by `left`).
inline constexpr std::string_view WATCH = "watch";
inline constexpr std::string_view UNWATCH = "unwatch";
// To a watcher of a game that ended: its story is kept, as `game` (its id), for the room `code`.
inline constexpr std::string_view GAME_SAVED = "game_saved";
// The room asked for lives on another server process: reconnect to `url`, sign in and `join` `code` there
// (with `watch`: `watch` it there, as the game of `friend` when one is named, else by its code).
inline constexpr std::string_view MOVED = "moved";
inline constexpr std::string_view WELCOME = "welcome";
inline constexpr std::string_view ME = "me";
inline constexpr std::string_view PROGRESS = "progress";
inline constexpr std::string_view ME_PHOTO = "me_photo";
inline constexpr std::string_view LINKED = "linked";
inline constexpr std::string_view LINK_FAILED = "link_failed";
inline constexpr std::string_view ACCOUNT_RESTORE = "account_restore";
inline constexpr std::string_view ACCOUNT_DELETED = "account_deleted";
inline constexpr std::string_view FRIEND_REQ = "friend_req";
inline constexpr std::string_view JOIN_REQUEST = "join_request";
inline constexpr std::string_view JOIN_ASK_HOST = "join_ask_host";
inline constexpr std::string_view INVITE_ASK = "invite_ask";
inline constexpr std::string_view JOIN_REQUESTED = "join_requested";
inline constexpr std::string_view INVITE_PENDING = "invite_pending";
inline constexpr std::string_view BLOCKED_HERE = "blocked_here";
inline constexpr std::string_view MSG = "msg";
inline constexpr std::string_view HISTORY = "history";
inline constexpr std::string_view MSG_READ = "msg_read";
inline constexpr std::string_view MSG_HIDDEN = "msg_hidden";
inline constexpr std::string_view IMG_FAILED = "img_failed";
inline constexpr std::string_view REPORTED = "reported";
inline constexpr std::string_view PHOTO = "photo";
inline constexpr std::string_view IMG = "img";
inline constexpr std::string_view RESUME_FAILED = "resume_failed";
inline constexpr std::string_view ROOM = "room";
inline constexpr std::string_view ROLE = "role";
inline constexpr std::string_view LEFT = "left";
inline constexpr std::string_view ROOMS = "rooms";
inline constexpr std::string_view ERROR = "error";

// Types a client sends.
inline constexpr std::array<std::string_view, 51> FROM_CLIENT = {
    AUTH,          RESUME,       PING,     LINK_START,  PRIVACY,        LEAVE,          ACCOUNT_DELETE,
    QUICK,         CREATE,       JOIN,     LIST,        READY,          SETTINGS,       START,
    ADD_BOT,       REMOVE_BOT,   ACT,      VOTE,        TURN,           SKIP,           CHAT,
    REACT,         MUTE,         FRIENDS,  SEARCH,      FRIEND_REQUEST, FRIEND_RESPOND, FRIEND_REMOVE,
    BLOCK,         UNBLOCK,      REPORT,   INVITE,      JOIN_FRIEND,    JOIN_ANSWER,    HOST_ANSWER,
    INVITE_ANSWER, MSG_HISTORY,  MSG_SEND, IMG_SEND,    REPORT_MSG,     PHOTO_GET,      IMG_GET,
    PHOTO_SET,     PHOTO_REMOVE, EQUIP,    LEADERBOARD, HISTORY,        GAME_STORY,
    WATCH,         UNWATCH,      MSG_SEEN,
};

// Types the server sends.
inline constexpr std::array<std::string_view, 39> FROM_SERVER = {
    WELCOME,
    ME,
    PROGRESS,
    ME_PHOTO,
    LINKED,
    LINK_FAILED,
    ACCOUNT_RESTORE,
    ACCOUNT_DELETED,
    FRIENDS,
    SEARCH,
    FRIEND_REQ,
    INVITE,
    JOIN_REQUEST,
    JOIN_ASK_HOST,
    INVITE_ASK,
    JOIN_REQUESTED,
    INVITE_PENDING,
    BLOCKED_HERE,
    MSG,
    HISTORY,
    MSG_READ,
    MSG_HIDDEN,
    IMG_FAILED,
    REPORTED,
    PHOTO,
    IMG,
    RESUME_FAILED,
    ROOM,
    ROLE,
    LEFT,
    ROOMS,
    CHAT,
    REACT,
    LEADERBOARD,
    GAME_STORY,
    WATCH,
    GAME_SAVED,
    MOVED,
    ERROR,
};

bool is_client_type(std::string_view t);
bool is_server_type(std::string_view t);

} // namespace gt::msg

namespace gt::err {

// Rooms and play.
inline constexpr std::string_view ROOM_NOT_FOUND = "room_not_found";
inline constexpr std::string_view ROOM_FULL = "room_full";
inline constexpr std::string_view ROOM_IN_PROGRESS = "room_in_progress";
inline constexpr std::string_view NOT_ENOUGH_PLAYERS = "not_enough_players";
inline constexpr std::string_view NOT_EVERYONE_READY = "not_everyone_ready";
inline constexpr std::string_view NOT_HOST = "not_host";
inline constexpr std::string_view WRONG_PHASE = "wrong_phase";
inline constexpr std::string_view BAD_TARGET = "bad_target";
inline constexpr std::string_view NOT_ALLOWED = "not_allowed";
inline constexpr std::string_view NOT_IN_ROOM = "not_in_room";
inline constexpr std::string_view BAD_VALUE = "bad_value";
inline constexpr std::string_view CANT_TALK_NOW = "cant_talk_now";
inline constexpr std::string_view NOT_A_BOT = "not_a_bot"; // remove_bot named a human's seat

// Account and sign-in.
inline constexpr std::string_view NOT_SIGNED_IN = "not_signed_in";
inline constexpr std::string_view AUTH_FAILED = "auth_failed";
inline constexpr std::string_view BANNED = "banned";
inline constexpr std::string_view EXPIRED = "expired";
inline constexpr std::string_view GOOGLE_FAILED = "google_failed";
inline constexpr std::string_view SIGNED_IN_ELSEWHERE = "signed_in_elsewhere";
inline constexpr std::string_view STORAGE_ERROR = "storage_error";

// Friends, joining, chat.
inline constexpr std::string_view BLOCKED = "blocked";
inline constexpr std::string_view NOT_FRIENDS = "not_friends";
inline constexpr std::string_view FRIEND_UNAVAILABLE = "friend_unavailable";
inline constexpr std::string_view FRIEND_OFFLINE = "friend_offline";
inline constexpr std::string_view JOIN_DECLINED = "join_declined";
inline constexpr std::string_view NEED_HOST = "need_host";
inline constexpr std::string_view INVITE_DECLINED = "invite_declined";
inline constexpr std::string_view BAD_IMAGE = "bad_image";
inline constexpr std::string_view UPLOAD_FAILED = "upload_failed";

// Progression.
inline constexpr std::string_view NOT_UNLOCKED = "not_unlocked";

// Every code the client has a text for.
inline constexpr std::array<std::string_view, 30> ALL = {
    ROOM_NOT_FOUND,  ROOM_FULL,          ROOM_IN_PROGRESS,    NOT_ENOUGH_PLAYERS, NOT_EVERYONE_READY,
    NOT_HOST,        WRONG_PHASE,        BAD_TARGET,          NOT_ALLOWED,        NOT_IN_ROOM,
    BAD_VALUE,       CANT_TALK_NOW,      NOT_SIGNED_IN,       AUTH_FAILED,        BANNED,
    EXPIRED,         GOOGLE_FAILED,      SIGNED_IN_ELSEWHERE, STORAGE_ERROR,      BLOCKED,
    NOT_FRIENDS,     FRIEND_UNAVAILABLE, FRIEND_OFFLINE,      JOIN_DECLINED,      NEED_HOST,
    INVITE_DECLINED, BAD_IMAGE,          UPLOAD_FAILED,       NOT_UNLOCKED,       NOT_A_BOT,
};

bool is_known(std::string_view code);

} // namespace gt::err
