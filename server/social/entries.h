#pragma once

// How players appear in friend lists, search results, requests and boards.

#include "storage/storage.h"

#include <boost/json.hpp>

namespace gt::social {

// Identity and portrait: id, name, gender, avatar, frame, photo, country, level.
boost::json::object card_json(const gt::storage::PlayerCard& card);
// A search result: the card and the friend tag.
boost::json::object search_result(const gt::storage::PlayerCard& card);
// A friend entry without presence (state, online and join are added where presence is known).
boost::json::object friend_entry(const gt::storage::FriendRow& row);
// The `friends` message without presence.
boost::json::object friends_message(const std::vector<gt::storage::FriendRow>& rows,
                                    const std::vector<gt::storage::PlayerCard>& blocked);

inline constexpr std::size_t BOARD_ROWS = 100;

// A board row: id, name, gender, photo, frame, title, level, wins, matches, rank, rp.
boost::json::object board_row(const gt::storage::PlayerCard& card);
// The `leaderboard` message; `me` is left out when the player's card is unknown.
boost::json::object board_message(std::string_view scope, const gt::storage::BoardPage& page,
                                  const std::optional<gt::storage::PlayerCard>& me);

} // namespace gt::social
