/*
 * Answers direct-message requests with an Effects value that gathers JSON messages, each addressed
 * to one account. Both kinds of send take the same path: a repeated `ref` is answered from
 * storage, then the relation and the content are checked, and `deliver` stores the record before
 * it builds the confirmations. Reports and picture requests start from a message id instead, so
 * they are judged by the sender and receiver in the stored record and not by the present
 * friendship.
 */
#include "social/messages.h"

#include "social/pictures.h"

#include "gloamtide/protocol.h"
#include "gloamtide/text.h"

#include <algorithm>
#include <ctime>

namespace json = boost::json;

namespace gt::social {
namespace {

using gt::text::utf8_length;

} // namespace

// Milliseconds are cut off, not rounded: 1999 becomes second 1 and gives "1970-01-01T00:00:01Z".
// `gmtime_r` fills a local struct, so concurrent calls share no buffer.
std::string iso_time(std::int64_t unix_ms) {
    std::time_t seconds = static_cast<std::time_t>(unix_ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

json::object record_json(const gt::storage::ChatRecord& r) {
    return {{"id", r.id},     {"sender", r.sender}, {"receiver", r.receiver},
            {"body", r.body}, {"image", r.image},   {"created_at", iso_time(r.created_ms)},
            {"read", r.read}, {"hidden", r.hidden}};
}

// Friendship is looked up first and settles the matter without a look at blocks. A block in either
// direction gives the same answer, so the caller is not told which side set it.
std::string Conversations::refusal(const std::string& me, const std::string& other) {
    if (storage_.relation(me, other) == gt::storage::Relation::friends) return {};
    if (storage_.blocks(me, other) || storage_.blocks(other, me)) return std::string(gt::err::BLOCKED);
    return std::string(gt::err::NOT_FRIENDS);
}

Effects Conversations::deliver(gt::storage::ChatRecord record, std::string_view image,
                               const json::value& ref) {
    gt::storage::ChatRecord stored = storage_.add_message(std::move(record), image);
    // Remembered only once the message is stored, because `repeated` looks the id up again. If
    // storing throws, the ref stays unknown and a retry is treated as a new send.
    if (sent_) sent_->remember(stored.sender, ref, stored.id, stored.created_ms);
    json::object confirmed{{"t", "msg"}, {"m", record_json(stored)}};
    // Copied before `ref` is added: the ref belongs to the sender's client and must not reach the
    // receiver.
    json::object received = confirmed;
    confirmed["ref"] = ref;
    Effects effects;
    effects.send(stored.sender, std::move(confirmed));
    effects.send(stored.receiver, std::move(received));
    return effects;
}

std::optional<Effects> Conversations::repeated(const std::string& me, const json::value& ref,
                                               std::int64_t now_ms) {
    if (!sent_) return std::nullopt;
    std::int64_t id = sent_->find(me, ref, now_ms);
    auto stored = id > 0 ? storage_.message(id) : std::nullopt;
    // When the record cannot be found or has another sender, the send goes on as a new one.
    if (!stored || stored->sender != me) return std::nullopt;
    Effects effects;
    effects.send(me, {{"t", "msg"}, {"m", record_json(*stored)}, {"ref", ref}});
    return effects;
}

Effects Conversations::send_text(const std::string& me, const std::string& to, std::string_view body,
                                 const json::value& ref, std::int64_t now_ms) {
    // Comes before the other checks, so a retry is confirmed even if the friendship ended after
    // the first send. The ref alone decides: the new body is not compared with the stored one.
    if (auto again = repeated(me, ref, now_ms)) return std::move(*again);
    if (auto refused = refusal(me, to); !refused.empty()) return Effects::refused(refused);
    std::string clean = gt::text::clean_body(body);
    // Checked after cleaning, so text that cleaning leaves empty is refused too. A length of
    // exactly 500 passes, 501 does not.
    if (clean.empty() || utf8_length(clean) > MESSAGE_MAX_CHARS)
        return Effects::refused(std::string(gt::err::BAD_VALUE));
    return deliver({0, me, to, std::move(clean), false, now_ms, false, false}, {}, ref);
}

Effects Conversations::send_picture(const std::string& me, const std::string& to, std::string_view data,
                                    const json::value& ref, std::int64_t now_ms) {
    if (auto again = repeated(me, ref, now_ms)) return std::move(*again);
    Effects effects;
    // The relation is checked before the Base64 is decoded, so a refused sender costs no decoding.
    // The size limit then applies to the decoded bytes.
    if (auto refused = refusal(me, to); !refused.empty()) {
        effects = Effects::refused(refused);
    } else if (auto bytes = base64_decode(data); !bytes) {
        effects = Effects::refused(std::string(gt::err::BAD_IMAGE));
    } else if (auto check = check_picture(*bytes, CHAT_PICTURE_MAX); check != PictureCheck::ok) {
        effects = Effects::refused(
            std::string(check == PictureCheck::too_large ? gt::err::UPLOAD_FAILED : gt::err::BAD_IMAGE));
    } else {
        return deliver({0, me, to, "", true, now_ms, false, false}, *bytes, ref);
    }
    // Reached only on failure. The refusal itself is built without the ref, so this second message
    // tells the client which upload failed.
    effects.send(me, {{"t", "img_failed"}, {"ref", ref}});
    return effects;
}

Effects Conversations::history(const std::string& me, const std::string& with, std::int64_t before) {
    if (auto refused = refusal(me, with); !refused.empty()) return Effects::refused(refused);
    // Read first, so that the page already shows what opening it has read.
    Effects effects;
    read(me, with, effects);
    bool more = false;
    json::array messages;
    for (const auto& record : storage_.history(me, with, before, HISTORY_PAGE, more))
        messages.push_back(record_json(record));
    // A negative `before` is reported back as 0, though storage was asked with the value as it
    // came.
    effects.send(me, {{"t", "history"},
                      {"with", with},
                      {"messages", std::move(messages)},
                      {"before", std::max<std::int64_t>(0, before)},
                      {"more", more}});
    return effects;
}

Effects Conversations::seen(const std::string& me, const std::string& with) {
    Effects effects;
    if (refusal(me, with).empty()) read(me, with, effects);
    return effects;
}

void Conversations::read(const std::string& me, const std::string& with, Effects& effects) {
    if (storage_.mark_read(me, with) > 0) effects.send(with, {{"t", "msg_read"}, {"by", me}});
}

Effects Conversations::report(const std::string& me, std::int64_t id, std::string_view reason,
                              std::int64_t now_ms) {
    if (reason != "image" && reason != "message") return Effects::refused(std::string(gt::err::BAD_VALUE));
    auto record = storage_.message(id);
    // An unknown id and someone else's message get the same answer, so the reply does not reveal
    // whether the id exists.
    if (!record || record->receiver != me) return Effects::refused(std::string(gt::err::BAD_VALUE));
    // The same report again changes nothing and is answered as the first was.
    bool fresh = storage_.add_report(me, record->sender, reason, id, now_ms);
    if (fresh) storage_.hide_message(id);
    Effects effects;
    effects.send(me, {{"t", "msg_hidden"}, {"id", id}});
    if (fresh) effects.send(record->sender, {{"t", "msg_hidden"}, {"id", id}});
    effects.send(me, {{"t", "reported"}, {"message", id}});
    return effects;
}

Effects Conversations::picture(const std::string& me, std::int64_t id) {
    auto record = storage_.message(id);
    if (!record || (record->sender != me && record->receiver != me) || !record->image)
        return Effects::refused(std::string(gt::err::BAD_VALUE));
    std::string bytes = storage_.image(id);
    // The record can say there is a picture while storage returns no bytes; that is refused, not
    // sent as an empty image.
    if (bytes.empty()) return Effects::refused(std::string(gt::err::BAD_VALUE));
    Effects effects;
    effects.send(me, {{"t", "img"}, {"id", id}, {"data", base64_encode(bytes)}});
    return effects;
}

} // namespace gt::social
