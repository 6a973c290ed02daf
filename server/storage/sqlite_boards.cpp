#include "storage/sqlite_tables.h"

namespace gt::storage {
namespace {

// Each scope is the same ordered query over a different set of players: the filter names the rows of
// `p` (progress) and `a` (accounts) that belong to it, with ?1 the asking player.
const char* scope_filter(BoardScope scope) {
    switch (scope) {
    case BoardScope::global: return "p.ranked_games > 0";
    case BoardScope::season: return "p.season_games > 0";
    case BoardScope::country:
        return "p.ranked_games > 0 AND a.country <> '' AND a.country = (SELECT country FROM accounts WHERE id = ?1)";
    case BoardScope::friends:
        return "p.ranked_games > 0 AND (a.id = ?1 OR a.id IN (SELECT other_id FROM friend_links "
               "WHERE account_id = ?1 AND status = 'friend'))";
    }
    return "0";
}

} // namespace

BoardPage BoardTables::board(BoardScope scope, std::string_view id, std::size_t limit) {
    BoardPage page;
    std::string filter = scope_filter(scope);
    // Served by the partial indexes on (rp DESC, wins DESC, account_id) over ranked players.
    Statement rows(db_, (std::string("SELECT ") + CARD_COLUMNS + CARD_FROM + "WHERE " + filter +
                         " ORDER BY p.rp DESC, p.wins DESC, p.account_id LIMIT ?2")
                            .c_str());
    rows.bind(1, id).bind(2, static_cast<std::int64_t>(limit));
    while (rows.step())
        page.rows.push_back(read_card(rows));

    Statement mine(db_, (std::string("SELECT p.rp, p.wins") + CARD_FROM + "WHERE a.id = ?1 AND " + filter).c_str());
    mine.bind(1, id);
    if (!mine.step())
        return page;
    std::int64_t rp = mine.integer(0), wins = mine.integer(1);
    Statement ahead(db_, (std::string("SELECT COUNT(*)") + CARD_FROM + "WHERE " + filter +
                          " AND (p.rp > ?2 OR (p.rp = ?2 AND (p.wins > ?3 OR (p.wins = ?3 AND p.account_id < ?1))))")
                             .c_str());
    ahead.bind(1, id).bind(2, rp).bind(3, wins);
    page.place = ahead.step() ? static_cast<int>(ahead.integer(0)) + 1 : 0;
    return page;
}

} // namespace gt::storage
