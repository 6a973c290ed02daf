#pragma once

// What a social operation done on the storage thread asks the hub to do afterwards.

#include <boost/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace gt::social {

struct Effects {
    // Messages for whoever is signed in to each account (the asking player's answer among them).
    std::vector<std::pair<std::string, boost::json::object>> sends;
    // Accounts whose friend list changed and must be sent to them again.
    std::vector<std::string> refresh;
    // An `error` for the asking player, "" when none.
    std::string error;

    void send(std::string account, boost::json::object message) {
        sends.emplace_back(std::move(account), std::move(message));
    }
    static Effects refused(std::string code) {
        Effects effects;
        effects.error = std::move(code);
        return effects;
    }
};

} // namespace gt::social
