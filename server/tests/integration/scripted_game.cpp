#include "scripted_game.h"

namespace json = boost::json;

namespace gt::testing {

std::string ScriptedGame::str(const json::value* v) {
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

const json::array& ScriptedGame::players(const json::object& room) {
    static const json::array none;
    const json::value* list = room.if_contains("players");
    return list && list->is_array() ? list->as_array() : none;
}

bool ScriptedGame::alive(const json::value& entry) {
    const json::value* a = entry.as_object().if_contains("alive");
    return !a || !a->is_bool() || a->as_bool();
}

void ScriptedGame::move(ScriptedPlayer& p) {
    const json::object& room = p.room;
    std::string phase = str(room.if_contains("phase"));
    int round = room.contains("round") ? static_cast<int>(room.at("round").to_number<std::int64_t>()) : 0;
    const json::object* you = room.contains("you") ? &room.at("you").as_object() : nullptr;
    std::string my_role = you ? str(you->if_contains("role")) : "";
    bool me_alive = !you || !you->contains("alive") || you->at("alive").as_bool();
    bool host = false;
    for (const auto& entry : players(room))
        if (str(entry.as_object().if_contains("id")) == p.id)
            host = entry.as_object().contains("host") && entry.at("host").as_bool();

    // Nothing hidden: before the end, a living player's role shows only to its owner or to fellow mafia.
    if (phase != "ended" && phase != "lobby") {
        for (const auto& entry : players(room)) {
            std::string role = str(entry.as_object().if_contains("role"));
            std::string id = str(entry.as_object().if_contains("id"));
            if (!role.empty() && id != p.id && alive(entry) && !(my_role == "mafia" && role == "mafia"))
                p.leak = true;
        }
    }

    if (phase == "lobby" && !p.readied) {
        p.readied = true;
        p.client->send({{"t", "ready"}, {"value", true}});
    } else if (phase == "lobby" && host) {
        bool everyone = players(room).size() >= 4;
        for (const auto& entry : players(room))
            everyone = everyone && ((entry.as_object().contains("ready") && entry.at("ready").as_bool()) ||
                                    str(entry.as_object().if_contains("id")) == p.id);
        if (everyone && !started_) {
            started_ = true;
            p.client->send({{"t", "start"}});
        }
    } else if (phase == "night" && me_alive && my_role == "mafia" && p.acted_round != round) {
        for (const auto& entry : players(room)) {
            if (alive(entry) && str(entry.as_object().if_contains("role")) != "mafia") {
                p.acted_round = round;
                p.client->send({{"t", "act"}, {"target", entry.at("id")}});
                break;
            }
        }
    } else if (phase == "day" && me_alive && p.skipped_round != round) {
        p.skipped_round = round;
        p.client->send(host ? json::object{{"t", "turn"}, {"action", "vote"}} : json::object{{"t", "skip"}});
    } else if (phase == "vote" && me_alive && p.voted_round != round) {
        for (const auto& entry : players(room)) {
            std::string id = str(entry.as_object().if_contains("id"));
            if (alive(entry) && id != p.id) {
                p.voted_round = round;
                p.client->send({{"t", "vote"}, {"target", id}});
                break;
            }
        }
    } else if (phase == "ended") {
        p.winner = str(room.if_contains("winner"));
    }
}

bool ScriptedGame::play_until_progress(std::vector<ScriptedPlayer>& table, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    auto done = [&] {
        for (const auto& p : table)
            if (!p.progress) return false;
        return true;
    };
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        for (auto& p : table) {
            while (auto message = p.client->next(5ms)) {
                std::string type = str(message->if_contains("t"));
                if (type == "room") {
                    p.room = std::move(*message);
                    move(p);
                } else if (type == "progress") {
                    p.progress = std::move(*message);
                }
            }
        }
    }
    return done();
}

} // namespace gt::testing
