/*
 * Performs one blocking GET and returns the answer or an error text. fetch_url parses the URL,
 * then runs a coroutine on a private io_context until it ends. That coroutine resolves the host,
 * connects over TLS or over plain TCP to loopback, and leaves the HTTP part to exchange, which
 * both kinds of stream share. Network failures travel as exceptions through the coroutines and
 * become Fetched::error in the completion handler.
 */
#include "auth/web_fetch.h"

#include "gloamtide/version.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <openssl/ssl.h>

#include <cctype>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace gt::auth {
namespace {

// 1 MiB; the parser fails the read when a body goes beyond it.
constexpr std::size_t BODY_MAX = 1u << 20;

// The length does not change, which parse_web_address relies on when it skips the scheme in the
// original URL.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool valid_port(std::string_view port) {
    // At most five digits, so stoi cannot overflow; "99999" gets through to the range test and
    // fails there.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int value = std::stoi(std::string(port));
    return value > 0 && value <= 65535;
}

template <class Stream>
asio::awaitable<Fetched> exchange(Stream& stream, beast::tcp_stream& tcp_layer, const WebAddress& address,
                                  std::chrono::milliseconds timeout) {
    // 11 means HTTP/1.1. `stream` and `tcp_layer` are the same object for plain HTTP; for TLS the
    // deadline has to be set on the TCP stream underneath. The references stay valid because fetch
    // awaits this coroutine while its own locals are alive.
    http::request<http::empty_body> request(http::verb::get, address.target, 11);
    request.set(http::field::host, address.host);
    request.set(http::field::user_agent, std::string("gloamtide-server/") + gt::VERSION);
    request.set(http::field::accept, "application/json");
    // Starts a new deadline that covers both the write and the read.
    tcp_layer.expires_after(timeout);
    co_await http::async_write(stream, request, asio::use_awaitable);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(BODY_MAX);
    co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
    auto& response = parser.get();
    Fetched fetched;
    // Only 200 counts as success. A redirect therefore ends as an error such as "answer 302".
    fetched.ok = response.result() == http::status::ok;
    if (!fetched.ok) fetched.error = "answer " + std::to_string(response.result_int());
    fetched.body = std::move(response.body());
    fetched.cache_control = std::string(response[http::field::cache_control]);
    co_return fetched;
}

// Takes the address by value, so that it lives in the coroutine's frame.
asio::awaitable<Fetched> fetch(WebAddress address, std::chrono::milliseconds timeout) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    auto endpoints = co_await resolver.async_resolve(address.host, address.port, asio::use_awaitable);
    if (!address.secure) {
        // Plain HTTP carries no proof of who answers: only this machine may serve keys that way.
        std::vector<tcp::endpoint> allowed;
        // The test is on resolved addresses, not on the name, and the connection below uses only
        // the ones that passed.
        for (const auto& entry : endpoints)
            if (entry.endpoint().address().is_loopback()) allowed.push_back(entry.endpoint());
        if (allowed.empty()) co_return Fetched{false, {}, {}, "plain http is allowed to loopback only"};
        beast::tcp_stream stream(executor);
        stream.expires_after(timeout);
        co_await stream.async_connect(allowed, asio::use_awaitable);
        Fetched fetched = co_await exchange(stream, stream, address, timeout);
        beast::error_code ignored;
        // The answer has been read by now, so an error while closing changes nothing.
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        co_return fetched;
    }
    ssl::context context(ssl::context::tls_client);
    context.set_default_verify_paths();
    // Checks the certificate chain only; the callback set below ties the certificate to the host
    // name. Both are needed.
    context.set_verify_mode(ssl::verify_peer);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    beast::ssl_stream<beast::tcp_stream> stream(executor, context);
    stream.set_verify_callback(ssl::host_name_verification(address.host));
    // Tells a server with several names which certificate to send; it must be set before the
    // handshake.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), address.host.c_str()))
        co_return Fetched{false, {}, {}, "cannot set the TLS server name"};
    auto& tcp_layer = beast::get_lowest_layer(stream);
    // One deadline covers both connecting and the TLS handshake.
    tcp_layer.expires_after(timeout);
    co_await tcp_layer.async_connect(endpoints, asio::use_awaitable);
    co_await stream.async_handshake(ssl::stream_base::client, asio::use_awaitable);
    Fetched fetched = co_await exchange(stream, tcp_layer, address, timeout);
    beast::error_code ignored;
    tcp_layer.socket().shutdown(tcp::socket::shutdown_both, ignored);
    co_return fetched;
}

} // namespace

std::optional<WebAddress> parse_web_address(std::string_view url) {
    WebAddress address;
    std::string scheme = lower(url.substr(0, url.find("://")));
    if (url.find("://") == std::string_view::npos || (scheme != "http" && scheme != "https"))
        return std::nullopt;
    address.secure = scheme == "https";
    std::string_view rest = url.substr(scheme.size() + 3);
    std::size_t path_at = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, path_at);
    std::string_view target =
        path_at == std::string_view::npos ? std::string_view("/") : rest.substr(path_at);
    target = target.substr(0, target.find('#'));
    // A user name or password before the host is refused rather than ignored.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    std::string_view port;
    if (authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // "[::1]:8080" gives host "::1" and port "8080". After the bracket only a colon or nothing
        // may follow.
        address.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else {
        std::size_t colon = authority.find(':');
        address.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (address.host.empty()) return std::nullopt;
    if (port.empty()) port = address.secure ? "443" : "80";
    if (!valid_port(port)) return std::nullopt;
    address.port = std::string(port);
    address.target =
        target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
    return address;
}

Fetched fetch_url(const std::string& url, std::chrono::milliseconds timeout) {
    auto address = parse_web_address(url);
    if (!address) return Fetched{false, {}, {}, "not an http or https URL"};
    // The io_context belongs to this call, so run() returns once the coroutine and its handler are
    // done. The handler runs on this thread inside run(), which is why it may write to `result` by
    // reference.
    asio::io_context io;
    Fetched result;
    asio::co_spawn(io, fetch(*address, timeout), [&result](std::exception_ptr error, Fetched fetched) {
        if (!error) {
            result = std::move(fetched);
            return;
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            result = Fetched{false, {}, {}, e.what()};
        }
    });
    io.run();
    return result;
}

} // namespace gt::auth
