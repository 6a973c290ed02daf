/*
 * Checks the HTTP client at its trust boundaries: which certificates it accepts, how it splits an
 * address and where it may use plain HTTP. The TLS case talks to a real server on a loopback port,
 * run by a class here that takes one connection on its own thread and records how the handshake
 * ended. The plain HTTP case uses the FakeIssuer in the same way and counts the requests that
 * reached it.
 */
#include "auth/key_set.h"
#include "auth/web_fetch.h"

#include "fake_issuer.h"

#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

using namespace gt::auth;

namespace {

// A TLS server on 127.0.0.1 whose certificate (for 127.0.0.1) is signed by itself: nobody's trusted
// authority vouches for it.
class SelfSignedServer {
public:
    SelfSignedServer() {
        EVP_PKEY* key = EVP_RSA_gen(2048);
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until an hour from now, so the dates give the client no reason to
        // refuse.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the certificate's own key signs it, which makes
        // it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Names the address the client connects to, so the host check would pass and the missing
        // authority is what remains to be refused.
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(cert, san, -1);
            X509_EXTENSION_free(san);
        }
        // The signature covers the fields set above, so it comes after the last of them.
        X509_sign(cert, key, EVP_sha256());
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context_, cert);
        SSL_CTX_use_PrivateKey(context_, key);
        // The context holds its own references to the certificate and key, so these can be
        // released here.
        X509_free(cert);
        EVP_PKEY_free(key);

        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, client);
            handshakes_ = SSL_accept(ssl) == 1 ? 1 : 0; // the client is expected to give up
            SSL_free(ssl);
            ::close(client);
        });
    }
    ~SelfSignedServer() {
        // The thread uses both the listener and the context, so it has to end before they are
        // released.
        stop();
        ::close(listener_);
        SSL_CTX_free(context_);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/certs"; }
    // Read once the server's thread is done with the one connection it takes, never while it may be
    // still finishing the handshake.
    int handshakes() {
        stop();
        // A plain int is enough: the thread writes it before it ends, and the join in stop() makes
        // that write visible here.
        return handshakes_;
    }

private:
    void stop() {
        // handshakes() may have stopped the thread already when the destructor calls this again;
        // joining a second time would throw.
        if (!thread_.joinable()) return;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
    }

    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    // Stays -1 if no client connected. The test expects 0, so it also shows that a connection was
    // taken and its handshake failed.
    int handshakes_ = -1;
    std::thread thread_;
};

TEST(WebFetch, AnUntrustedCertificateIsRefused) {
    int handshakes = 0;
    {
        SelfSignedServer server;
        Fetched fetched = fetch_url(server.url());
        EXPECT_FALSE(fetched.ok);
        EXPECT_NE(fetched.error.find("certificate"), std::string::npos) << fetched.error;
        EXPECT_TRUE(fetched.body.empty());
        handshakes = server.handshakes();
    }
    EXPECT_EQ(handshakes, 0);
}

TEST(WebFetch, Addresses) {
    auto google = parse_web_address("https://www.googleapis.com/oauth2/v3/certs");
    ASSERT_TRUE(google);
    EXPECT_TRUE(google->secure);
    EXPECT_EQ(google->host, "www.googleapis.com");
    EXPECT_EQ(google->port, "443");
    EXPECT_EQ(google->target, "/oauth2/v3/certs");
    // Covers several rules at once: the brackets are taken off the IPv6 host, a query without a
    // path gets "/" in front, and the fragment is dropped.
    auto local = parse_web_address("http://[::1]:8080?x=1#frag");
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->secure);
    EXPECT_EQ(local->host, "::1");
    EXPECT_EQ(local->port, "8080");
    EXPECT_EQ(local->target, "/?x=1");
    // The port cases are one above 65535 and one with a letter in it; the last address lacks its
    // closing bracket.
    for (const char* bad : {"ftp://host/x", "www.googleapis.com/certs", "https://", "https://user@host/",
                            "http://host:99999/", "http://host:8a/", "http://[::1/"})
        EXPECT_FALSE(parse_web_address(bad)) << bad;
}

TEST(WebFetch, PlainHttpReachesOnlyLoopback) {
    gt::testing::FakeIssuer issuer;
    Fetched local = fetch_url(issuer.keys_url());
    EXPECT_TRUE(local.ok) << local.error;
    EXPECT_EQ(KeySet::parse(local.body).size(), 1u);
    EXPECT_EQ(max_age(local.cache_control), 3600);
    // A literal non-loopback address is refused before any connection is tried.
    Fetched remote = fetch_url("http://192.0.2.1/certs");
    EXPECT_FALSE(remote.ok);
    EXPECT_NE(remote.error.find("loopback"), std::string::npos) << remote.error;
    // Just the first fetch reached the issuer.
    EXPECT_EQ(issuer.key_requests(), 1);
}

} // namespace
