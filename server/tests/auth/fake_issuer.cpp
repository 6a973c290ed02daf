/*
 * Runs a small identity provider inside the test process: it makes RSA keys, signs claims into
 * RS256 tokens and answers HTTP requests on a loopback port with the public keys as JSON. The
 * constructor binds the port and then starts a thread that loops in accept, while tests sign
 * tokens on their own thread. The two threads share the publish flag and the max age under one
 * mutex, and the request counter and stop flag as atomics. The key pairs do not change after
 * construction, so signing takes no lock.
 */
#include "fake_issuer.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace json = boost::json;

namespace gt::testing {
std::string base64url(std::string_view bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        // Bits already written stay in the buffer and drop off the top as it shifts; the mask by
        // 63 hides them. For "hi" (0x68 0x69), the first byte gives 26, 'a', and leaves 2 bits;
        // the second gives 6, 'G', and leaves 4.
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(ALPHABET[(buffer >> bits) & 63]);
        }
    }
    // The 2 or 4 bits left over are filled with zeros on the right, and no '=' follows. In "hi"
    // the last four bits 1001 become 100100, 36, which is 'k', so the result is "aGk".
    if (bits > 0) out.push_back(ALPHABET[(buffer << (6 - bits)) & 63]);
    return out;
}

namespace {

// Gives the number as big-endian bytes without leading zeros, the form a JWK wants before
// base64url. An exponent of 65537 comes out as 01 00 01. OpenSSL allocates the BIGNUM because the
// pointer starts out null, so it is freed here.
std::string big_number(EVP_PKEY* key, const char* name) {
    BIGNUM* value = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &value) != 1) throw std::runtime_error("no RSA parameter");
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(value)), '\0');
    BN_bn2bin(value, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(value);
    return bytes;
}

std::int64_t now_s() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct FakeIssuer::Key {
    std::string id;
    EVP_PKEY* key = nullptr;
    explicit Key(std::string kid)
        : id(std::move(kid))
        , key(EVP_RSA_gen(2048)) {
        if (!key) throw std::runtime_error("cannot make an RSA key");
    }
    ~Key() { EVP_PKEY_free(key); }
    json::object jwk() const {
        return {{"kty", "RSA"},
                {"alg", "RS256"},
                {"use", "sig"},
                {"kid", id},
                {"n", base64url(big_number(key, OSSL_PKEY_PARAM_RSA_N))},
                {"e", base64url(big_number(key, OSSL_PKEY_PARAM_RSA_E))}};
    }
    // The key id is passed in rather than taken from this key, so a token can name one key and be
    // signed by another.
    std::string sign(const json::object& claims, const std::string& kid) const {
        std::string head =
            base64url(json::serialize(json::object{{"alg", "RS256"}, {"kid", kid}, {"typ", "JWT"}}));
        std::string text = head + "." + base64url(json::serialize(claims));
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        std::size_t length = 0;
        std::string signature;
        // The call with a null output asks how much room the signature may need; the second call
        // writes it and sets the length really used. If the setup fails, the signature stays empty
        // and the token ends in a dot.
        if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
            EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(text.data()),
                           text.size()) == 1) {
            signature.resize(length);
            EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(text.data()), text.size());
            signature.resize(length);
        }
        EVP_MD_CTX_free(context);
        return text + "." + base64url(signature);
    }
};

FakeIssuer::FakeIssuer()
    : current_(std::make_unique<Key>("key-1"))
    , next_(std::make_unique<Key>("key-2"))
    , stranger_(std::make_unique<Key>("key-1")) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so several issuers can run side by side;
    // getsockname then reads the chosen one back for keys_url().
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the fake issuer cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Started last, since serve() uses the listener and the keys at once.
    thread_ = std::thread([this] { serve(); });
}

FakeIssuer::~FakeIssuer() {
    // Set before the shutdown, so that the loop finds it true when accept returns with an error.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR); // wakes the blocked accept
    // The thread has to be finished before the listener is closed and the members it reads are
    // destroyed.
    thread_.join();
    ::close(listener_);
}

std::string FakeIssuer::keys_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/certs";
}

void FakeIssuer::set_max_age(int seconds) {
    std::lock_guard lock(mutex_);
    max_age_ = seconds;
}

json::object FakeIssuer::claims(const std::string& nonce, const std::string& subject) const {
    std::int64_t now = now_s();
    return {{"iss", FAKE_ISSUER}, {"aud", FAKE_CLIENT_ID}, {"sub", subject},        {"nonce", nonce},
            {"iat", now},         {"exp", now + 3600},     {"email_verified", true}};
}

std::string FakeIssuer::token(const json::object& claims, bool stranger) const {
    // Both keys sign under the current key's id, so a verifier finds a published key for a
    // stranger's token and has to fail on the signature itself.
    return (stranger ? *stranger_ : *current_).sign(claims, current_->id);
}

std::string FakeIssuer::token_with_unpublished_key(const json::object& claims) const {
    return next_->sign(claims, next_->id);
}

void FakeIssuer::publish_next_key() {
    std::lock_guard lock(mutex_);
    next_published_ = true;
}

std::string FakeIssuer::jwks() const {
    // The mutex is not recursive: a caller that already holds it would deadlock here, which is why
    // serve() calls this before taking the lock for the max age.
    std::lock_guard lock(mutex_);
    json::array keys{current_->jwk()};
    if (next_published_) keys.push_back(next_->jwk());
    return json::serialize(json::object{{"keys", keys}});
}

void FakeIssuer::serve() {
    while (!stopping_) {
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        std::string request;
        char chunk[1024];
        // Reads up to the blank line that ends the request headers. The method and path are not
        // looked at, so any request gets the keys.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            request.append(chunk, static_cast<std::size_t>(got));
        }
        // Counted before the response goes out, so a client that has its answer already sees its
        // own request in key_requests().
        ++requests_;
        std::string body = jwks();
        int age = 0;
        {
            std::lock_guard lock(mutex_);
            age = max_age_;
        }
        std::string response =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nCache-Control: public, max-age=" +
            std::to_string(age) + ", must-revalidate\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(client);
    }
}

} // namespace gt::testing
