// Flood isolation: ROOMS rooms of SEATS clients relay voice at the nominal rate, each room from its own
// loopback address, first alone and then while abusive clients flood the server from other addresses:
// text at the rate limit, voice frames as fast as the socket takes them, oversized and malformed frames,
// as many connections from one address as it will take, and slow readers that never drain. Prints the
// rooms' latency and losses in both runs, what the abusers achieved and what the server counted.

#include "bench_client.h"
#include "bench_options.h"

#include <boost/beast/http.hpp>

#include <cstdio>
#include <future>
#include <map>
#include <sstream>

namespace http = beast::http;

namespace {

using namespace gt::bench;

struct Config {
    int port = 0;
    int metrics_port = 0; // the operator's listener; the game port when 0 (a server that serves them there)
    int rooms = 100, seats = 15, threads = 6;
    double seconds = 10;
};

struct RoomFigures {
    double p50_ms = 0, p99_ms = 0, max_ms = 0;
    std::uint64_t sent = 0, expected = 0, delivered = 0;
};

using Ws = websocket::stream<tcp::socket>;

std::unique_ptr<Ws> ws_connect(asio::io_context& io, int port, const std::string& source) {
    auto ws = std::make_unique<Ws>(io);
    ws->next_layer().open(tcp::v4());
    ws->next_layer().bind(tcp::endpoint(asio::ip::make_address(source), 0));
    ws->next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    ws->handshake("127.0.0.1", "/ws");
    return ws;
}

void write_text(Ws& ws, const std::string& text) {
    ws.text(true);
    ws.write(asio::buffer(text));
}

json::object read_until(Ws& ws, std::string_view type) {
    beast::flat_buffer buffer;
    for (;;) {
        buffer.consume(buffer.size());
        ws.read(buffer);
        if (!ws.got_text()) continue;
        json::value value = json::parse(beast::buffers_to_string(buffer.data()));
        if (value.is_object() && value.at("t").as_string() == type) return value.as_object();
    }
}

// Abusers have accounts of their own, numbered apart from the rooms' players.
void sign_in(Ws& ws, std::uint64_t run, int n) {
    constexpr std::uint64_t ABUSERS = 1'000'000;
    write_text(ws, json::serialize(
                       json::object{{"t", "auth"},
                                    {"account", account_id(run, ABUSERS + static_cast<std::uint64_t>(n))},
                                    {"secret", std::string(64, 'f')},
                                    {"name", "abuser"}}));
    read_until(ws, "me");
}

std::map<std::string, double> server_metrics(int port) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> request(http::verb::get, "/metrics", 11);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(false);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    if (response.result() != http::status::ok)
        throw std::runtime_error("/metrics on port " + std::to_string(port) + " answered " +
                                 std::to_string(response.result_int()) + " (is it the operator's port?)");
    std::map<std::string, double> out;
    std::istringstream lines(response.body());
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        auto space = line.rfind(' ');
        out[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return out;
}

// The abusers, each kind on its own threads and address, until told to stop.
class Flood {
public:
    Flood(int port, std::uint64_t run)
        : port_(port)
        , run_(run) {}
    ~Flood() { stop(); }

    void start() {
        // A room of their own for the voice flood, with slow readers that never drain.
        std::promise<std::string> code;
        auto room = code.get_future();
        spawn([this, &code] { voice_flooder(code); });
        std::string room_code = room.get();
        for (int i = 0; i < 4; ++i)
            spawn([this, i] { text_flooder("127.0.0.2", 100 + i); });
        for (int i = 0; i < 2; ++i)
            spawn([this] { oversized("127.0.0.3"); });
        for (int i = 0; i < 2; ++i)
            spawn([this, i] { malformed("127.0.0.4", i); });
        spawn([this] { hoarder("127.0.0.5"); });
        for (int i = 0; i < 20; ++i)
            spawn([this, i, room_code] { slow_reader("127.0.0.6", 200 + i, room_code); });
    }
    void stop() {
        stopping_ = true;
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }

    std::atomic<std::uint64_t> texts{0}, voice_frames{0}, oversized_sent{0}, garbage_sent{0}, attempts{0},
        cut{0};
    std::atomic<std::size_t> held_most{0};

private:
    template <typename Work> void spawn(Work work) { threads_.emplace_back(std::move(work)); }

    // Runs `once` again and again (each a connection's life) until the flood stops.
    template <typename Once> void again_and_again(Once once) {
        asio::io_context io;
        while (!stopping_) {
            ++attempts;
            try {
                once(io);
            } catch (const std::exception&) {
                ++cut;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    void voice_flooder(std::promise<std::string>& code) {
        asio::io_context io;
        std::unique_ptr<Ws> ws;
        try {
            ws = ws_connect(io, port_, "127.0.0.7");
            sign_in(*ws, run_, 99);
            write_text(*ws, R"({"t":"create","isPublic":false,"name":"abuser"})");
            code.set_value(std::string(read_until(*ws, "room").at("code").as_string()));
        } catch (const std::exception&) {
            code.set_exception(std::current_exception());
            return;
        }
        const std::string frame(FRAME, 'v');
        ws->binary(true);
        beast::error_code ec;
        while (!stopping_ && !ec) {
            ws->write(asio::buffer(frame), ec);
            ++voice_frames;
        }
    }
    void text_flooder(const std::string& source, int n) {
        const std::string line =
            json::serialize(json::object{{"t", "chat"}, {"text", std::string(200, 'x')}});
        again_and_again([&](asio::io_context& io) {
            auto ws = ws_connect(io, port_, source);
            sign_in(*ws, run_, n);
            for (int i = 0; !stopping_ && i < 100'000; ++i) {
                write_text(*ws, i % 2 ? line : R"({"t":"ping"})");
                ++texts;
            }
        });
    }
    void oversized(const std::string& source) {
        std::string huge((2u << 20) + 3, 'x'); // a JSON string one byte past the limit
        huge.front() = huge.back() = '"';
        again_and_again([&](asio::io_context& io) {
            auto ws = ws_connect(io, port_, source);
            write_text(*ws, huge);
            ++oversized_sent;
            read_until(*ws, "never"); // the server closes the connection: that ends this life
        });
    }
    void malformed(const std::string& source, int seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        again_and_again([&](asio::io_context& io) {
            auto ws = ws_connect(io, port_, source);
            std::string garbage(4096, '\0');
            for (auto& c : garbage)
                c = static_cast<char>(rng());
            asio::write(ws->next_layer(), asio::buffer(garbage));
            ++garbage_sent;
            read_until(*ws, "never");
        });
    }
    void hoarder(const std::string& source) {
        asio::io_context io; // outlives the connections it serves
        std::vector<std::unique_ptr<Ws>> held;
        while (!stopping_) {
            ++attempts;
            try {
                held.push_back(ws_connect(io, port_, source));
                held_most = std::max(held_most.load(), held.size());
            } catch (const std::exception&) {
                ++cut;
            }
        }
    }
    void slow_reader(const std::string& source, int n, const std::string& room) {
        asio::io_context io;
        try {
            auto ws = ws_connect(io, port_, source);
            sign_in(*ws, run_, n);
            write_text(*ws, json::serialize(json::object{{"t", "join"}, {"code", room}, {"name", "slow"}}));
            while (!stopping_) // never reads again
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } catch (const std::exception&) {
            ++cut;
        }
    }

    int port_;
    std::uint64_t run_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

RoomFigures measure_rooms(const Config& config, const std::vector<std::shared_ptr<Client>>& clients,
                          Measure& measure) {
    std::vector<std::shared_ptr<Client>> speakers;
    for (int room = 0; room < config.rooms; ++room)
        speakers.push_back(clients[static_cast<std::size_t>(room * config.seats)]);
    Speakers speaking(speakers, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // warm up
    for (auto& client : clients)
        client->take_latencies();
    measure.delivered = 0;
    measure.sent = 0;
    measure.from_ns = now_ns();
    measure.to_ns = now_ns() + static_cast<std::int64_t>(config.seconds * 1e9);
    measure.on = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(config.seconds));
    speaking.stop();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // what is in flight arrives
    measure.on = false;
    std::vector<std::int64_t> all;
    for (auto& client : clients) {
        auto part = client->take_latencies();
        all.insert(all.end(), part.begin(), part.end());
    }
    RoomFigures figures;
    figures.sent = measure.sent;
    figures.expected = measure.sent * static_cast<std::uint64_t>(config.seats - 1);
    figures.delivered = measure.delivered;
    if (!all.empty()) {
        std::sort(all.begin(), all.end());
        figures.p50_ms = static_cast<double>(all[all.size() / 2]) / 1000.0;
        figures.p99_ms = static_cast<double>(all[std::min(all.size() - 1, all.size() * 99 / 100)]) / 1000.0;
        figures.max_ms = static_cast<double>(all.back()) / 1000.0;
    }
    return figures;
}

void print(const char* name, const RoomFigures& f) {
    std::printf("%-16s p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  frames sent %7llu  expected %8llu  "
                "delivered %8llu  lost %llu\n",
                name, f.p50_ms, f.p99_ms, f.max_ms, static_cast<unsigned long long>(f.sent),
                static_cast<unsigned long long>(f.expected), static_cast<unsigned long long>(f.delivered),
                static_cast<unsigned long long>(f.expected - std::min(f.expected, f.delivered)));
}

} // namespace

int main(int argc, char** argv) {
    Config config;
    using gt::bench::into;
    if (!gt::bench::read_options(argc, argv,
                                 {{"--port", into(config.port)},
                                  {"--metrics-port", into(config.metrics_port)},
                                  {"--rooms", into(config.rooms)},
                                  {"--seats", into(config.seats)},
                                  {"--seconds", into(config.seconds)},
                                  {"--threads", into(config.threads)}}))
        return 2;
    if (!config.port) {
        std::fprintf(stderr,
                     "usage: gloamtide_flood_bench --port PORT [--metrics-port PORT --rooms 100 --seats 15 "
                     "--seconds 10 --threads 6]\n");
        return 2;
    }
    if (!config.metrics_port) config.metrics_port = config.port;
    try {
        Pool pool(config.threads);
        Measure measure;
        std::vector<std::shared_ptr<Client>> clients(static_cast<std::size_t>(config.rooms * config.seats));
        const std::uint64_t run = fresh_run();
        parallel(config.rooms, 8, [&](int room) {
            // Each room is one household behind its own address, well inside the per-address caps.
            const std::string source = "127.0.1." + std::to_string(room + 1);
            std::string code;
            for (int seat = 0; seat < config.seats; ++seat) {
                auto client = std::make_shared<Client>(pool.next());
                client->open(config.port, source);
                sign_in(*client, run, room * config.seats + seat);
                if (seat == 0) {
                    client->send({{"t", "create"}, {"isPublic", false}, {"name", "bench"}});
                    code = std::string(client->read_until("room").at("code").as_string());
                } else {
                    client->send({{"t", "join"}, {"code", code}, {"name", "bench"}});
                    client->read_until("room");
                }
                clients[static_cast<std::size_t>(room * config.seats + seat)] = client;
            }
        });
        for (auto& client : clients)
            client->start_reading(measure);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::fprintf(stderr, "%d rooms of %d, one speaker each at the nominal rate, %.0f s a run\n",
                     config.rooms, config.seats, config.seconds);

        RoomFigures calm = measure_rooms(config, clients, measure);
        auto before = server_metrics(config.metrics_port);
        Flood flood(config.port, run);
        flood.start();
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the flood is in full swing
        RoomFigures flooded = measure_rooms(config, clients, measure);
        auto after = server_metrics(config.metrics_port);
        flood.stop();

        std::printf("\nthe rooms' voice\n");
        print("alone", calm);
        print("under the flood", flooded);
        std::printf("\nthe flood\n");
        std::printf("  text messages written       %llu\n",
                    static_cast<unsigned long long>(flood.texts.load()));
        std::printf("  voice frames written        %llu\n",
                    static_cast<unsigned long long>(flood.voice_frames.load()));
        std::printf("  oversized messages written  %llu\n",
                    static_cast<unsigned long long>(flood.oversized_sent.load()));
        std::printf("  garbage frames written      %llu\n",
                    static_cast<unsigned long long>(flood.garbage_sent.load()));
        std::printf("  connection attempts         %llu, cut %llu\n",
                    static_cast<unsigned long long>(flood.attempts.load()),
                    static_cast<unsigned long long>(flood.cut.load()));
        std::printf("  most held from one address  %zu\n", flood.held_most.load());
        std::printf("\nthe server, during the flooded run\n");
        for (const char* name :
             {"gloamtide_connections_refused_total", "gloamtide_slow_disconnects_total",
              "gloamtide_voice_frames_dropped_total", "gloamtide_errors_total{code=\"not_allowed\"}",
              "gloamtide_errors_total{code=\"bad_value\"}", "gloamtide_errors_total{code=\"not_signed_in\"}"})
            std::printf("  %-52s %12.0f\n", name, after[name] - before[name]);
        std::printf("  %-52s %12.0f\n", "gloamtide_connections (now)", after["gloamtide_connections"]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
