/*
 * Drives a real engine for the tests and reads back what it sent. A message goes in through send,
 * the engine answers through the outbox, and the outbox files each answer under its player. The
 * questions about rooms, roles and phases search those files, so they tell what a player was last
 * told and not what the engine holds inside. Time stands still until wait moves it.
 */
#include "table.h"

#include <cstdio>

namespace gt::game::testing {

void RecordingOutbox::send(const PlayerId& to, std::string json_text) {
    // Runs before the message is filed, so the callback sees the inbox as it was until now.
    if (on_send) on_send(to, json_text);
    inbox[to].push_back(json::parse(json_text).as_object());
    // The text is moved away here, so this step has to come last.
    raw.push_back(std::move(json_text));
}

void RecordingOutbox::set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) {
    routes[speaker] = std::move(listeners);
}

PlayerId pid(int n) {
    char id[16];
    // Three letters and five digits make the 8 characters: 7 becomes plr00007. Numbers above 99999
    // would make a longer id.
    std::snprintf(id, sizeof id, "plr%05d", n);
    return id;
}

Table::Table(EngineOptions options, SecureRandom secure_random)
    : engine(out, clock, options, std::move(secure_random)) {}

void Table::send(const PlayerId& player, json::object message) {
    engine.handle(player, message);
}

void Table::wait(std::int64_t ms) {
    // The clock jumps the whole way at once, and the engine sees only the new time.
    clock.now += ms;
    engine.advance();
}

json::object Table::last(const PlayerId& player, std::string_view type) const {
    const auto it = out.inbox.find(player);
    if (it == out.inbox.end()) return {};
    for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
        if (m->at("t").as_string() == type) return *m;
    return {};
}

std::vector<json::object> Table::all(const PlayerId& player, std::string_view type) const {
    std::vector<json::object> found;
    const auto it = out.inbox.find(player);
    if (it == out.inbox.end()) return found;
    for (const auto& m : it->second)
        if (m.at("t").as_string() == type) found.push_back(m);
    return found;
}

std::vector<std::string> Table::errors(const PlayerId& player) {
    std::vector<std::string> codes;
    const auto list = all(player, "error");
    // Starts after the errors handed out before: with two seen and three in the list, only the
    // third is returned.
    for (std::size_t i = errors_seen_[player]; i < list.size(); ++i)
        codes.emplace_back(list[i].at("code").as_string());
    errors_seen_[player] = list.size();
    return codes;
}

std::string Table::lobby(int n, bool is_public) {
    auto create = profile("Host");
    create["t"] = "create";
    create["isPublic"] = is_public;
    send(pid(1), create);
    // Fails with an exception if the host got no room record, so a refused create does not go
    // unnoticed.
    const std::string code(room(pid(1)).at("code").as_string());
    for (int i = 2; i <= n; ++i) {
        auto join = profile("P" + std::to_string(i));
        join["t"] = "join";
        join["code"] = code;
        send(pid(i), join);
        send(pid(i), json::object{{"t", "ready"}, {"value", true}});
    }
    return code;
}

std::string Table::started(int n) {
    auto code = lobby(n);
    send(pid(1), "start");
    return code;
}

std::string Table::role_of(const PlayerId& player) const {
    const auto r = room(player);
    if (r.empty()) return {};
    const auto& role = r.at("you").as_object().at("role");
    // The role is null until the deal, which gives an empty string, as does a player without a
    // record.
    return role.is_string() ? std::string(role.as_string()) : std::string();
}

std::string Table::phase(const PlayerId& player) const {
    const auto r = room(player);
    return r.empty() ? std::string() : std::string(r.at("phase").as_string());
}

std::vector<PlayerId> Table::with_role(int n, std::string_view role) const {
    std::vector<PlayerId> found;
    // Each player is asked through their own record, so the roles must be dealt. The result is in
    // the order of the numbers.
    for (int i = 1; i <= n; ++i)
        if (role_of(pid(i)) == role) found.push_back(pid(i));
    return found;
}

json::object profile(std::string_view name, std::string_view lang) {
    return json::object{{"name", name}, {"lang", lang}, {"gender", "f"}, {"country", "de"}, {"avatar", 3}};
}

} // namespace gt::game::testing
