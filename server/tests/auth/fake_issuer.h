#pragma once

// An identity provider for tests: RSA keys made here, their JWKS served over plain HTTP on 127.0.0.1, and ID
// tokens signed here. Nothing leaves this machine.

#include <boost/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace gt::testing {

inline constexpr const char* FAKE_ISSUER = "https://accounts.example.test";
inline constexpr const char* FAKE_CLIENT_ID = "gloamtide-test.apps.example.test";

std::string base64url(std::string_view bytes);

class FakeIssuer {
public:
    FakeIssuer();
    ~FakeIssuer();
    FakeIssuer(const FakeIssuer&) = delete;
    FakeIssuer& operator=(const FakeIssuer&) = delete;

    // Where the published keys are: http://127.0.0.1:PORT/certs
    std::string keys_url() const;
    // Requests for the keys so far.
    int key_requests() const { return requests_.load(); }
    void set_max_age(int seconds);

    // Claims of a good token for `nonce` and `subject`, issued now and valid for an hour.
    boost::json::object claims(const std::string& nonce, const std::string& subject) const;
    // Signs with the published key (or, with `stranger`, with a key nobody published, under the same id).
    std::string token(const boost::json::object& claims, bool stranger = false) const;
    // Signs under a key id that is not published (yet).
    std::string token_with_unpublished_key(const boost::json::object& claims) const;
    // Publishes the key that token_with_unpublished_key uses, beside the current one.
    void publish_next_key();
    // The published keys as a JWKS document.
    std::string jwks() const;

private:
    struct Key;
    void serve();

    std::unique_ptr<Key> current_, next_, stranger_;
    bool next_published_ = false;
    int max_age_ = 3600;
    mutable std::mutex mutex_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace gt::testing
