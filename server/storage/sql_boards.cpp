#include "storage/sql_tables.h"

namespace gt::storage {
namespace {

// Each scope reads the same ordered rows from a different set of players. The global and season boards walk
// their partial index on (rp DESC, wins DESC, account_id) and stop after the page; a place is a count over
// the same index without touching the accounts; the country board has such an index per country. The friends
// board starts from the player's few friends.
// Parameters: ?1 the asking player, ?2 the limit, ?3 the player's country.
struct ScopeSql {
    std::string from;       // names `p` (progress) and `a` (accounts)
    std::string count_from; // names at least `p`
    const char* filter;
};

// `join` is the database's join that keeps the written order.
ScopeSql scope_sql(BoardScope scope, const std::string& join) {
    std::string progress_then_accounts = " FROM progress p " + join + " accounts a ON a.id = p.account_id ";
    switch (scope) {
    case BoardScope::global:
        return {progress_then_accounts, " FROM progress p ", "p.ranked_games > 0"};
    case BoardScope::season:
        return {progress_then_accounts, " FROM progress p ", "p.season_games > 0"};
    case BoardScope::country:
        return {progress_then_accounts, " FROM progress p ", "p.country = ?3 AND p.ranked_games > 0"};
    case BoardScope::friends: {
        std::string from =
            " FROM (SELECT ?1 AS id UNION SELECT other_id FROM friend_links WHERE account_id = ?1 "
            "AND status = 'friend') f " +
            join + " progress p ON p.account_id = f.id " + join + " accounts a ON a.id = p.account_id ";
        return {from, from, "p.ranked_games > 0"};
    }
    }
    return {progress_then_accounts, " FROM progress p ", "0"};
}

} // namespace

BoardPage BoardTables::board(BoardScope scope, std::string_view id, std::size_t limit) {
    BoardPage page;
    std::string country;
    if (scope == BoardScope::country) {
        Statement own(db_, "SELECT country FROM accounts WHERE id = ?1");
        own.bind(1, id);
        if (!own.step() || own.text(0).empty()) return page; // no country, no country board
        country = own.text(0);
    }
    ScopeSql sql = scope_sql(scope, db_.ordered_join());
    std::string filter = sql.filter;
    auto bind_common = [&](Statement& statement) {
        statement.bind(1, id);
        if (scope == BoardScope::country) statement.bind(3, country);
    };

    Statement rows(db_, (std::string("SELECT ") + CARD_COLUMNS + sql.from + "WHERE " + filter +
                         " ORDER BY p.rp DESC, p.wins DESC, p.account_id LIMIT ?2")
                            .c_str());
    bind_common(rows);
    rows.bind(2, static_cast<std::int64_t>(limit));
    while (rows.step())
        page.rows.push_back(read_card(rows));

    Statement mine(
        db_, (std::string("SELECT p.rp, p.wins") + sql.count_from + "WHERE p.account_id = ?1 AND " + filter)
                 .c_str());
    bind_common(mine);
    if (!mine.step()) return page;
    std::int64_t rp = mine.integer(0), wins = mine.integer(1);
    Statement ahead(
        db_, (std::string("SELECT COUNT(*)") + sql.count_from + "WHERE " + filter +
              " AND (p.rp > ?4 OR (p.rp = ?4 AND (p.wins > ?5 OR (p.wins = ?5 AND p.account_id < ?1))))")
                 .c_str());
    bind_common(ahead);
    ahead.bind(4, rp).bind(5, wins);
    page.place = ahead.step() ? static_cast<int>(ahead.integer(0)) + 1 : 0;
    return page;
}

} // namespace gt::storage
