#pragma once

// Direct messages between friends: sending text and pictures, history pages, reads, reports and hiding.
// Runs on the storage thread; a message is stored before it is confirmed to anyone.

#include "social/effects.h"
#include "social/sent_refs.h"
#include "storage/storage.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace gt::social {

inline constexpr std::size_t MESSAGE_MAX_CHARS = 500;
inline constexpr std::size_t HISTORY_PAGE = 30;

// "YYYY-MM-DDTHH:MM:SSZ" in UTC.
std::string iso_time(std::int64_t unix_ms);
boost::json::object record_json(const gt::storage::ChatRecord& record);

class Conversations {
public:
    explicit Conversations(gt::storage::Storage& storage)
        : storage_(storage) {}
    // With `sent`, a send that repeats a `ref` is confirmed with the stored record again.
    Conversations(gt::storage::Storage& storage, SentRefs& sent)
        : storage_(storage)
        , sent_(&sent) {}

    Effects send_text(const std::string& me, const std::string& to, std::string_view body,
                      const boost::json::value& ref, std::int64_t now_ms);
    // `data` is the picture in Base64.
    Effects send_picture(const std::string& me, const std::string& to, std::string_view data,
                         const boost::json::value& ref, std::int64_t now_ms);
    // A page of 30, oldest first; opening it marks the friend's messages read.
    Effects history(const std::string& me, const std::string& with, std::int64_t before);
    // The player saw `with`'s messages in an open chat. A receipt sent on its own: it is never
    // answered with a refusal (a chat that has just stopped being a friendship reads nothing).
    Effects seen(const std::string& me, const std::string& with);
    // Only a message the player received can be reported; it is hidden for both. Once per reporter: a
    // repeat stores nothing and tells only the reporter again.
    Effects report(const std::string& me, std::int64_t id, std::string_view reason, std::int64_t now_ms);
    Effects picture(const std::string& me, std::int64_t id);

private:
    // "" between friends; otherwise blocked or not_friends.
    std::string refusal(const std::string& me, const std::string& other);
    // Marks `with`'s messages to the player read and tells `with` when any were unread.
    void read(const std::string& me, const std::string& with, Effects& effects);
    Effects deliver(gt::storage::ChatRecord record, std::string_view image, const boost::json::value& ref);
    // The confirmation of a send already stored under `ref`, if there is one.
    std::optional<Effects> repeated(const std::string& me, const boost::json::value& ref,
                                    std::int64_t now_ms);
    gt::storage::Storage& storage_;
    SentRefs* sent_ = nullptr;
};

} // namespace gt::social
