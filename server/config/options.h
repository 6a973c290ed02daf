#pragma once

// The server's options: command line first, a config file (key = value lines) for the rest.
// Command-line values win over the file's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gt::config {

struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7700;
    std::filesystem::path data; // filled with the per-user data directory when not given
    // "" for the SQLite file in `data`; a postgresql:// URI for PostgreSQL (only from the config file, so
    // that a password in it never shows in the process list).
    std::string database;
    int database_pool = 4; // PostgreSQL connections
    bool bots = true;
    double timescale = 1.0;
    int threads = 0; // 0: chosen from the machine
    int game_threads = 0; // 0: chosen from the machine (a quarter of the cores, at least one)
    std::string support_email;
    // The operator's listener for health and metrics ("metrics_listen = off" turns it off), and a token
    // that opens /metrics on the game port as well ("" keeps it closed there).
    bool metrics_listener = true;
    std::string metrics_host = "127.0.0.1";
    std::uint16_t metrics_port = 7701;
    std::string metrics_token;
    int idle_seconds = 60;
    int voice_rate = 25;  // voice frames per second one connection may send (talking needs about 17)
    int season_days = 30; // a ranked season closes this many days after the last one (0: never by itself)
    int per_address = 64; // connections one address may hold
    int handshakes_per_second = 5;  // connections one address may open a second (twenty at once)
    int max_connections = 20'000;   // connections the server holds at most
    int connection_reserve = 1'000; // of those, kept for addresses that hold none yet
    int new_accounts_per_hour = 10; // accounts one address may create an hour
    // Google sign-in: off while the client id is "".
    std::string google_client_id;
    std::string google_keys_url = "https://www.googleapis.com/oauth2/v3/certs";
    std::vector<std::string> google_issuers = {"accounts.google.com", "https://accounts.google.com"};
    // Several processes on one PostgreSQL database: this process's WebSocket address as players reach it
    // (wss://play2.example.org/ws), where players are sent for a room that lives here. With PostgreSQL and
    // this set the process joins the others; without either it runs alone.
    std::string public_url;
    int heartbeat_ms = 5'000;   // how often this process refreshes its row
    int gone_after_ms = 30'000; // a process not refreshed for this long is gone, and its rows dropped
    // --copy-data FROM TO: copy every table from one store to another instead of serving. Each is a
    // postgresql:// URI or the path of a SQLite file.
    std::string copy_from;
    std::string copy_to;
    bool help = false;
    bool version = false;
};

struct Parsed {
    Options options;
    std::string error; // "" when the options are good
};

using Env = std::function<std::optional<std::string>(const char*)>;

// `args` excludes the program name.
Parsed parse(const std::vector<std::string>& args, const Env& env);

// $XDG_DATA_HOME/gloamtide/server, else $HOME/.local/share/gloamtide/server, else ./gloamtide-server-data.
std::filesystem::path default_data_dir(const Env& env);

std::string usage();

} // namespace gt::config
