/*
 * Builds the server's Options from the command line, an optional config file and the environment.
 * parse first collects the arguments as key and value pairs, then lets load_file apply the file,
 * and only then applies the pairs, so the command line overrides the file. Both sources go through
 * apply, which knows the config keys and their ranges. Limits that involve two options are checked
 * after that, and values still unset get their defaults last. An empty error text means success
 * throughout, and the first error ends the work.
 */
#include "config/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace gt::config {
namespace {

// Text of blanks alone gives "". The '\r' lets a file with Windows line ends read like any other;
// getline has already removed the '\n'.
std::string trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

// Numbers are plain decimals, read whole and the same in every locale: from_chars takes no sign '+', no
// "0x" and no leading blank, and the whole text must be the number.
bool parse_int(std::string_view text, int low, int high, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops at 'x' and is refused although 12 was read; a number too big for int fails
    // through `ec`. A minus sign is read, so "-1" is refused by `low`. `out` is written only on
    // success, so a bad value leaves the option as it was.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// As parse_int, with a fraction allowed ("0.25") but no exponent and no hexadecimal; above `above`.
bool parse_decimal(std::string_view text, double above, double high, double& out) {
    double value = 0;
    // The fixed format stops at the 'e' of "1e2", which the whole-text test then refuses.
    // from_chars does accept "inf" and "nan", and NaN would slip through both range comparisons,
    // hence isfinite. The lower limit is exclusive and the upper one inclusive: for timescale 0
    // fails and 100 passes.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= above ||
        value > high)
        return false;
    out = value;
    return true;
}

// The keys that sign-in tokens are checked with must come over TLS; only this machine may serve them plainly.
bool secure_or_loopback(std::string_view url) {
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    for (std::string_view local :
         {"http://127.0.0.1:", "http://127.0.0.1/", "http://[::1]:", "http://[::1]/"})
        if (url.rfind(local, 0) == 0) return true;
    return false;
}

// Players are sent to this address with their resume token: it must be TLS, unless it is this machine.
bool secure_or_loopback_socket(std::string_view url) {
    if (url.rfind("wss://", 0) == 0) return url.size() > 6 && url[6] != '/';
    for (std::string_view local : {"ws://127.0.0.1:", "ws://127.0.0.1/", "ws://[::1]:", "ws://[::1]/"})
        if (url.rfind(local, 0) == 0) return true;
    return false;
}

bool parse_listen(std::string_view text, std::string& host_out, std::uint16_t& port_out) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:7700"
    // gives "::1" and 7700. ":7700" is refused for lack of a host. The host is not resolved here,
    // and neither output changes unless both parts are good.
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    int port = 0;
    if (host.empty() || !parse_int(text.substr(colon + 1), 0, 65535, port)) return false;
    host_out = std::string(host);
    port_out = static_cast<std::uint16_t>(port);
    return true;
}

// Applies one option; returns an error text or "".
std::string apply(const std::string& key, const std::string& value, Options& options) {
    // Keys are compared in the config file's spelling, with underscores; parse translates the
    // dashed command line names before they get here. A new key needs a branch here, and also a
    // place in parse if the command line should take it.
    if (key == "listen")
        return parse_listen(value, options.host, options.port)
                   ? ""
                   : "--listen wants HOST:PORT, got \"" + value + "\"";
    if (key == "metrics_listen") {
        // "off" clears the flag and skips parsing the address, so host and port keep their earlier
        // values. A later HOST:PORT sets the flag again, which lets the command line turn on what
        // the file turned off.
        options.metrics_listener = value != "off";
        if (!options.metrics_listener || parse_listen(value, options.metrics_host, options.metrics_port))
            return "";
        return "metrics_listen wants HOST:PORT or off, got \"" + value + "\"";
    }
    if (key == "metrics_token") {
        // A guessable token would open the metrics to anyone; the token itself is never repeated.
        if (!value.empty() && value.size() < 16) return "metrics_token wants at least 16 characters";
        options.metrics_token = value;
        return "";
    }
    if (key == "data") {
        // Empty is refused here because parse takes an empty directory at the end to mean that
        // none was given.
        if (value.empty()) return "--data wants a directory";
        options.data = value;
        return "";
    }
    if (key == "bots") {
        // Exactly these spellings; "True" or "yes" is an error.
        if (value == "true" || value == "on" || value == "1")
            options.bots = true;
        else if (value == "false" || value == "off" || value == "0")
            options.bots = false;
        else
            return "bots wants true or false, got \"" + value + "\"";
        return "";
    }
    if (key == "timescale")
        return parse_decimal(value, 0, 100, options.timescale)
                   ? ""
                   : "--timescale wants a number above 0 and at most 100, got \"" + value + "\"";
    // The range starts at 1, so 0 cannot be asked for. That leaves 0 free to mean "not set" when
    // parse picks a count from the cores; game_threads works the same way.
    if (key == "threads")
        return parse_int(value, 1, 256, options.threads) ? ""
                                                         : "--threads wants 1 to 256, got \"" + value + "\"";
    if (key == "game_threads")
        return parse_int(value, 1, 64, options.game_threads)
                   ? ""
                   : "--game-threads wants 1 to 64, got \"" + value + "\"";
    if (key == "idle_timeout")
        return parse_int(value, 1, 3600, options.idle_seconds)
                   ? ""
                   : "idle_timeout wants 1 to 3600 seconds, got \"" + value + "\"";
    if (key == "voice_rate")
        return parse_int(value, 1, 1'000'000, options.voice_rate)
                   ? ""
                   : "voice_rate wants 1 to 1000000 frames per second, got \"" + value + "\"";
    // Unlike most numeric options this one accepts 0, which the help text describes as a season
    // that is never closed by itself.
    if (key == "season_days")
        return parse_int(value, 0, 3650, options.season_days)
                   ? ""
                   : "season_days wants 0 to 3650 days, got \"" + value + "\"";
    if (key == "database") {
        // Only the scheme is checked here, not whether the rest is a usable URI. Empty is allowed
        // and goes back to SQLite. The URI can carry a password, and the error text does not
        // repeat it.
        if (!value.empty() && !value.starts_with("postgresql://") && !value.starts_with("postgres://"))
            return "database wants a postgresql:// URI (or nothing, for SQLite in the data directory)";
        options.database = value;
        return "";
    }
    if (key == "database_pool")
        return parse_int(value, 1, 256, options.database_pool)
                   ? ""
                   : "database_pool wants 1 to 256 connections, got \"" + value + "\"";
    if (key == "per_address")
        return parse_int(value, 1, 1'000'000, options.per_address)
                   ? ""
                   : "per_address wants 1 to 1000000 connections, got \"" + value + "\"";
    if (key == "handshakes_per_second")
        return parse_int(value, 1, 1'000'000, options.handshakes_per_second)
                   ? ""
                   : "handshakes_per_second wants 1 to 1000000, got \"" + value + "\"";
    if (key == "max_connections")
        return parse_int(value, 1, 10'000'000, options.max_connections)
                   ? ""
                   : "max_connections wants 1 to 10000000, got \"" + value + "\"";
    // Only the option's own range is checked here. Its relation to max_connections waits until the
    // end of parse, because either may be set first or come from the other source.
    if (key == "connection_reserve")
        return parse_int(value, 0, 10'000'000, options.connection_reserve)
                   ? ""
                   : "connection_reserve wants 0 to 10000000, got \"" + value + "\"";
    if (key == "new_accounts_per_hour")
        return parse_int(value, 1, 10'000'000, options.new_accounts_per_hour)
                   ? ""
                   : "new_accounts_per_hour wants 1 to 10000000, got \"" + value + "\"";
    // Taken as written, without a check, and so is google_client_id.
    if (key == "support_email") {
        options.support_email = value;
        return "";
    }
    if (key == "google_client_id") {
        options.google_client_id = value;
        return "";
    }
    if (key == "google_keys_url") {
        // Empty is refused here, while public_url below accepts it as "none".
        if (!secure_or_loopback(value))
            return "google_keys_url wants an https:// URL (http:// only to 127.0.0.1 or [::1]), got \"" +
                   value + "\"";
        options.google_keys_url = value;
        return "";
    }
    if (key == "public_url") {
        if (!value.empty() && !secure_or_loopback_socket(value))
            return "public_url wants a wss:// URL (ws:// only to 127.0.0.1 or [::1]), got \"" + value + "\"";
        options.public_url = value;
        return "";
    }
    // Its relation to gone_after_ms is checked in parse, once both values are final.
    if (key == "heartbeat_ms")
        return parse_int(value, 50, 60'000, options.heartbeat_ms)
                   ? ""
                   : "heartbeat_ms wants 50 to 60000 milliseconds, got \"" + value + "\"";
    if (key == "gone_after_ms")
        return parse_int(value, 100, 600'000, options.gone_after_ms)
                   ? ""
                   : "gone_after_ms wants 100 to 600000 milliseconds, got \"" + value + "\"";
    if (key == "google_issuers") {
        std::vector<std::string> issuers;
        std::string_view rest = value;
        // Splits at commas, trims each piece and drops empty ones: "a, ,b," gives "a" and "b". The
        // result replaces the earlier list instead of adding to it, so any default issuer that is
        // still wanted must be named again.
        while (!rest.empty()) {
            std::size_t comma = rest.find(',');
            if (std::string issuer = trim(rest.substr(0, comma)); !issuer.empty()) issuers.push_back(issuer);
            // After the last piece there is no comma, and an empty rest ends the loop.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        if (issuers.empty()) return "google_issuers wants one or more names separated by commas";
        options.google_issuers = std::move(issuers);
        return "";
    }
    // An unknown key is an error, so a misspelt line in the file stops the start instead of being
    // ignored.
    return "unknown option \"" + key + "\"";
}

std::string load_file(const std::string& path, Options& options) {
    // A folder opens like an empty file, and the server would start on its defaults.
    std::error_code ec;
    // This overload reports through `ec` instead of throwing. For a missing path it returns false,
    // and the open below then gives the error.
    if (std::filesystem::is_directory(path, ec))
        return "cannot read config file " + path + ": it is a folder";
    std::ifstream in(path);
    if (!in) return "cannot read config file " + path;
    std::map<std::string, int> first_line; // of each key
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string at = path + ":" + std::to_string(number) + ": ";
        // '#' starts a comment anywhere in the line, even inside a value, so no value from the
        // file can contain one. A line with only a comment is blank after trimming and is skipped,
        // though it still counts in the line number.
        std::string content = trim(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        std::size_t equals = content.find('=');
        if (equals == std::string::npos) return at + "expected key = value";
        std::string key = trim(content.substr(0, equals));
        // Two values for one key are a mistake in one of them; the file cannot say which.
        if (auto [first, fresh] = first_line.try_emplace(key, number); !fresh)
            return at + key + " is given twice (first on line " + std::to_string(first->second) + ")";
        // Options from earlier lines stay applied when a later one fails, so on an error the
        // caller must not use `options`.
        std::string error = apply(key, trim(content.substr(equals + 1)), options);
        if (!error.empty()) return at + error;
    }
    // getline ends the loop both at the end of the file and on a read error; bad() is set only for
    // the latter, which would otherwise pass for a short file.
    if (in.bad()) return "cannot read config file " + path;
    return "";
}

} // namespace

// Tries XDG_DATA_HOME, then HOME, and counts a variable set to "" as unset. With neither, the
// result is relative to the working directory. Nothing is created here.
std::filesystem::path default_data_dir(const Env& env) {
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty())
        return std::filesystem::path(*xdg) / "gloamtide" / "server";
    if (auto home = env("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "share" / "gloamtide" / "server";
    return "gloamtide-server-data";
}

Parsed parse(const std::vector<std::string>& args, const Env& env) {
    Parsed parsed;
    // Split into (key, value) pairs first, so that the config file can be read before the command line
    // applies.
    std::vector<std::pair<std::string, std::string>> given;
    std::optional<std::string> config_file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after --help and --version, so a bad argument elsewhere still produces
        // an error; the caller sees both the flag and the error.
        if (arg == "--help" || arg == "-h") {
            parsed.options.help = true;
            continue;
        }
        if (arg == "--version") {
            parsed.options.version = true;
            continue;
        }
        if (arg == "--copy-data") {
            // With three arguments and --copy-data first, i + 2 is 2 and passes; with only FROM
            // given there are two and it fails. The two values are taken as they stand, even if
            // they begin with "--".
            if (i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty()) {
                parsed.error = "--copy-data needs FROM and TO";
                return parsed;
            }
            parsed.options.copy_from = args[i + 1];
            parsed.options.copy_to = args[i + 2];
            i += 2;
            continue;
        }
        if (arg == "--bots" || arg == "--no-bots") {
            // Queued like the other options rather than set at once, so that it is applied after
            // the file.
            given.emplace_back("bots", arg == "--bots" ? "true" : "false");
            continue;
        }
        // rfind with position 0 is a prefix test. Single-dash arguments other than -h, and bare
        // words, end here.
        if (arg.rfind("--", 0) != 0) {
            parsed.error = "unexpected argument \"" + arg + "\"";
            return parsed;
        }
        // Handles both "--data=DIR" and "--data DIR". The list below names the options whose value
        // may be the next argument; any other name without '=' is unknown. A name with '=' is
        // checked further down, so "--bots=true" and "--voice_rate=30" are refused there, the
        // latter being an option for the config file only.
        std::string key = arg.substr(2), value;
        if (auto equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key = key.substr(0, equals);
        } else if (key == "listen" || key == "data" || key == "timescale" || key == "threads" ||
                   key == "game-threads" || key == "config" || key == "metrics-listen") {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return parsed;
            }
            // The next argument is used whatever it looks like: "--data --help" sets the directory
            // to "--help".
            value = args[++i];
        } else {
            parsed.error = "unknown option \"" + arg + "\"";
            return parsed;
        }
        if (key == "config") {
            // Only this option is refused when repeated. For the others the last one wins, since
            // the pairs are applied in order.
            if (value.empty() || config_file) {
                parsed.error = value.empty() ? "--config wants a file" : "--config is given twice";
                return parsed;
            }
            config_file = value;
        } else if (key == "listen" || key == "data" || key == "timescale" || key == "threads")
            given.emplace_back(key, value);
        else if (key == "metrics-listen")
            given.emplace_back("metrics_listen", value);
        else if (key == "game-threads")
            given.emplace_back("game_threads", value);
        else {
            parsed.error = "unknown option \"--" + key + "\"";
            return parsed;
        }
    }
    // Must come before the loop below: the later write wins, so swapping the two would let the
    // file override the command line.
    if (config_file) {
        parsed.error = load_file(*config_file, parsed.options);
        if (!parsed.error.empty()) return parsed;
    }
    for (const auto& [key, value] : given) {
        parsed.error = apply(key, value, parsed.options);
        if (!parsed.error.empty()) return parsed;
    }
    // Checked on the final values, defaults included. Lowering only max_connections to 500 fails
    // while the reserve is still the 1000 named in the help text; equal values fail too.
    if (parsed.options.connection_reserve >= parsed.options.max_connections) {
        parsed.error = "connection_reserve must be below max_connections";
        return parsed;
    }
    // A process must refresh its row a few times within the time the others wait for it.
    if (parsed.options.gone_after_ms < 2 * parsed.options.heartbeat_ms) {
        parsed.error = "gone_after_ms must be at least twice heartbeat_ms";
        return parsed;
    }
    if (parsed.options.data.empty()) parsed.options.data = default_data_dir(env);
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 2
    // threads, and 64 cores into 16.
    if (parsed.options.threads == 0)
        parsed.options.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
    // The division rounds down, so 16 cores give 4 and anything below 8 gives 1, including an
    // unknown count of 0.
    if (parsed.options.game_threads == 0)
        parsed.options.game_threads = static_cast<int>(std::max(std::thread::hardware_concurrency() / 4, 1u));
    return parsed;
}

std::string usage() {
    // Fixed text: the defaults and ranges in it are not taken from Options or apply, so a change
    // there must be repeated here by hand.
    return "Usage: gloamtide-server [options]\n"
           "  --listen HOST:PORT  address to serve HTTP and the WebSocket (/ws) on (default 127.0.0.1:7700;\n"
           "                      port 0 picks a free port, printed at start)\n"
           "  --metrics-listen HOST:PORT|off  the operator's address for /metrics and /healthz\n"
           "                      (default 127.0.0.1:7701)\n"
           "  --data DIR          where the database lives (default: $XDG_DATA_HOME/gloamtide/server)\n"
           "  --bots, --no-bots   fill waiting quick-play rooms with practice players (default on)\n"
           "  --timescale X       multiply every game timer by X (default 1)\n"
           "  --threads N         network threads (default: one per core, 2 to 16)\n"
           "  --game-threads N    threads the rooms are shared out between (default: a quarter of\n"
           "                      the cores, at least 1; 1 to 64)\n"
           "  --config FILE       key = value lines: listen, data, bots, timescale, threads,\n"
           "                      game_threads,\n"
           "                      idle_timeout (seconds), voice_rate (frames per second per\n"
           "                      connection, default 25), season_days (length of a ranked\n"
           "                      season, default 30; 0 never closes one by itself), support_email,\n"
           "                      google_client_id (turns Google sign-in on), google_keys_url,\n"
           "                      google_issuers (comma-separated),\n"
           "                      database (a postgresql:// URI; default SQLite in the data\n"
           "                      directory), database_pool (PostgreSQL connections, default 4),\n"
           "                      metrics_listen, metrics_token (opens /metrics on the game port\n"
           "                      to \"Authorization: Bearer TOKEN\"; at least 16 characters),\n"
           "                      per_address (connections one address may hold, default 64),\n"
           "                      handshakes_per_second (per address, default 5, twenty at once),\n"
           "                      max_connections (default 20000), connection_reserve (of those,\n"
           "                      kept for addresses holding none yet, default 1000),\n"
           "                      new_accounts_per_hour (per address, default 10),\n"
           "                      public_url (this process's wss:// address; with a PostgreSQL\n"
           "                      database it joins the other processes on it), heartbeat_ms\n"
           "                      (default 5000), gone_after_ms (a silent process is gone, 30000)\n"
           "  --copy-data FROM TO copy every table from one store into an empty one and exit; each is\n"
           "                      a postgresql:// URI or a SQLite file (stop the server first)\n"
           "  --version           print the version and exit\n"
           "  --help              print this help and exit\n";
}

} // namespace gt::config
