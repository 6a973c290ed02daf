/*
 * Stores messages between two accounts, pages through their conversation, and marks messages read
 * or hides them. Picture bytes stay out of the ordinary reads: a message row carries only a flag
 * for its picture, and the bytes are fetched separately by message id. Ids serve both as the order
 * of a conversation and as the paging position.
 */
#include "storage/sql_tables.h"

#include <algorithm>

namespace gt::storage {
namespace {

// Includes the FROM and a trailing space, so callers append their WHERE directly. The picture is
// reduced to 0 or 1 at position 4, where read_message() expects it.
constexpr const char* MESSAGE_COLUMNS = "id, sender_id, receiver_id, body, CASE WHEN image IS NULL THEN 0 "
                                        "ELSE 1 END, created_ms, read, hidden FROM messages ";

ChatRecord read_message(const Statement& row) {
    ChatRecord record;
    record.id = row.integer(0);
    record.sender = row.text(1);
    record.receiver = row.text(2);
    record.body = row.text(3);
    record.image = row.integer(4) != 0;
    record.created_ms = row.integer(5);
    record.read = row.integer(6) != 0;
    record.hidden = row.integer(7) != 0;
    return record;
}

} // namespace

// The returned copy matches the stored row: the id comes from the database, and the picture, read
// and hidden flags are set here whatever the caller passed.
ChatRecord MessageTables::add(ChatRecord record, std::string_view image) {
    Statement insert(db_,
                     "INSERT INTO messages (sender_id, receiver_id, body, image, created_ms, read, hidden) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, 0, 0) RETURNING id");
    insert.bind(1, record.sender).bind(2, record.receiver).bind(3, record.body).bind(5, record.created_ms);
    // Left unbound, the column is NULL, which is how the other queries recognize a message without
    // a picture.
    if (!image.empty()) insert.bind_blob(4, image);
    // A missing account fails the step with its constraint error.
    if (!insert.step()) throw StorageError("message not stored");
    record.id = insert.integer(0);
    record.image = !image.empty();
    record.read = false;
    record.hidden = false;
    return record;
}

// Covers both directions between the two accounts. Rows are selected newest first, so the limit
// keeps the latest ones below `before`, but the page is returned oldest first.
std::vector<ChatRecord> MessageTables::history(std::string_view a, std::string_view b, std::int64_t before,
                                               std::size_t limit, bool& more) {
    Statement select(
        db_, (std::string("SELECT ") + MESSAGE_COLUMNS +
              "WHERE ((sender_id = ?1 AND receiver_id = ?2) OR (sender_id = ?2 AND receiver_id = ?1)) "
              "AND id < ?3 ORDER BY id DESC LIMIT ?4")
                 .c_str());
    select.bind(1, a).bind(2, b).bind(3, before > 0 ? before : INT64_MAX);
    select.bind(4, static_cast<std::int64_t>(limit + 1));
    std::vector<ChatRecord> page;
    while (select.step())
        page.push_back(read_message(select));
    more = page.size() > limit;
    // Must come before the reversal: the surplus row is the oldest and still last here, whereas
    // afterwards this would drop the newest message.
    if (more) page.pop_back();
    std::reverse(page.begin(), page.end());
    return page;
}

// Only messages from `sender` to `reader` are touched. The test for unread rows keeps the count to
// those newly read, so a repeated call returns 0.
int MessageTables::mark_read(std::string_view reader, std::string_view sender) {
    Statement update(db_,
                     "UPDATE messages SET read = 1 WHERE receiver_id = ?1 AND sender_id = ?2 AND read = 0");
    update.bind(1, reader).bind(2, sender).run();
    return update.changes();
}

std::optional<ChatRecord> MessageTables::find(std::int64_t id) {
    Statement select(db_, (std::string("SELECT ") + MESSAGE_COLUMNS + "WHERE id = ?1").c_str());
    select.bind(1, id);
    if (!select.step()) return std::nullopt;
    return read_message(select);
}

void MessageTables::hide(std::int64_t id) {
    // A hidden message keeps its place in the conversation but loses its content for good.
    Statement update(db_, "UPDATE messages SET hidden = 1, body = '', image = NULL WHERE id = ?1");
    update.bind(1, id).run();
}

// Empty alike for an unknown id, a hidden message and one without a picture.
std::string MessageTables::image(std::int64_t id) {
    Statement select(db_, "SELECT image FROM messages WHERE id = ?1 AND hidden = 0 AND image IS NOT NULL");
    select.bind(1, id);
    return select.step() ? select.blob(0) : std::string();
}

std::int64_t MessageTables::picture_bytes_since(std::string_view sender, std::int64_t since_ms) {
    // SUM over no rows is NULL, which COALESCE turns into 0. A message created exactly at
    // `since_ms` counts.
    Statement select(db_, "SELECT COALESCE(SUM(length(image)), 0) FROM messages "
                          "WHERE sender_id = ?1 AND created_ms >= ?2 AND image IS NOT NULL");
    select.bind(1, sender).bind(2, since_ms);
    return select.step() ? select.integer(0) : 0;
}

} // namespace gt::storage
