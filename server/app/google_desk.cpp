#include "app/google_desk.h"

#include "auth/google_tokens.h"
#include "auth/web_fetch.h"
#include "core/clock.h"
#include "core/log.h"
#include "limits/rate_limit.h"
#include "web/signin.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <mutex>
#include <thread>

namespace asio = boost::asio;

namespace gt::app {
namespace {

// Twenty posts at once from one address (players behind one gateway), then one every six seconds.
constexpr gt::limits::Rate POSTS_PER_ADDRESS{20, 1.0 / 6};
constexpr std::size_t SWEEP_ABOVE = 1000;

gt::web::SignInResult page_for(gt::hub::LinkOutcome outcome) {
    using gt::hub::LinkOutcome;
    using gt::web::SignInResult;
    switch (outcome) {
    case LinkOutcome::linked:
        return SignInResult::linked;
    case LinkOutcome::restored:
        return SignInResult::restored;
    case LinkOutcome::refused:
        return SignInResult::refused;
    case LinkOutcome::no_link:
        return SignInResult::no_link;
    case LinkOutcome::offline:
        return SignInResult::offline;
    case LinkOutcome::storage_error:
        break;
    }
    return SignInResult::unavailable;
}

gt::auth::GoogleTokens make_tokens(const gt::config::Options& options) {
    gt::auth::TokenRules rules{options.google_client_id, options.google_issuers, 60};
    return gt::auth::GoogleTokens(std::move(rules),
                                  gt::auth::KeyCache(options.google_keys_url, [](const std::string& url) {
                                      return gt::auth::fetch_url(url);
                                  }));
}

} // namespace

struct GoogleDesk::Impl {
    Impl(const gt::config::Options& options, gt::hub::Hub& hub_ref,
         std::function<void(gt::hub::Job)> hub_jobs)
        : hub(hub_ref)
        , to_hub(std::move(hub_jobs))
        , tokens(make_tokens(options))
        , thread([this] { io.run(); }) {}

    // On the checking thread.
    void check(const gt::web::SignInPost& post, const gt::web::SignInReply& reply) {
        gt::auth::TokenVerdict verdict = tokens.check(post.token, post.nonce, gt::core::wall_ms() / 1000);
        if (!verdict.ok)
            gt::core::log_event("Google sign-in refused from " + post.address + ": " + verdict.reason);
        to_hub([&hub = hub, nonce = post.nonce, subject = verdict.subject, reply] {
            hub.google_checked(nonce, subject, [reply](gt::hub::LinkOutcome outcome) {
                reply(gt::web::sign_in_result(page_for(outcome)));
            });
        });
    }

    gt::hub::Hub& hub;
    std::function<void(gt::hub::Job)> to_hub;
    std::mutex mutex; // guards `posts`
    gt::limits::AddressLimiter posts{POSTS_PER_ADDRESS};
    gt::auth::GoogleTokens tokens; // only on the checking thread
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    std::thread thread;
};

GoogleDesk::GoogleDesk(const gt::config::Options& options, gt::hub::Hub& hub,
                       std::function<void(gt::hub::Job)> to_hub)
    : impl_(std::make_unique<Impl>(options, hub, std::move(to_hub))) {}

GoogleDesk::~GoogleDesk() {
    stop();
}

void GoogleDesk::post(gt::web::SignInPost post, gt::web::SignInReply reply) {
    {
        std::lock_guard lock(impl_->mutex);
        std::int64_t now = gt::core::steady_ms();
        if (impl_->posts.tracked() > SWEEP_ABOVE) impl_->posts.sweep(now);
        if (!impl_->posts.allowed(post.address, now))
            return reply(gt::web::sign_in_result(gt::web::SignInResult::too_many));
        impl_->posts.failed(post.address, now); // every post counts, good or bad
    }
    asio::post(impl_->io, [impl = impl_.get(), post = std::move(post), reply = std::move(reply)] {
        impl->check(post, reply);
    });
}

void GoogleDesk::stop() {
    if (!impl_->thread.joinable()) return;
    impl_->io.stop();
    impl_->thread.join();
}

} // namespace gt::app
