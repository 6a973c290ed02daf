/*
 * Checks posted Google sign-ins on a thread of its own and turns the hub's outcome into the page
 * the browser gets. post() counts the post against its address and queues it; check() verifies the
 * token, then sends the hub a job whose callback builds the page and replies. An answer to the
 * restore question takes the same path without a token. Fetching keys can be slow, and it holds up
 * neither the posting thread nor the hub.
 */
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
// Old addresses are swept out only when more than this many are tracked, so that most posts need
// no sweep.
constexpr std::size_t SWEEP_ABOVE = 1000;

// `nonce` and `key` go back into the restore question's form; the page speaks the language of the one that
// posted.
gt::web::Reply page_for(const std::string& nonce, const std::string& key, const std::string& lang,
                        const gt::hub::LinkReport& report) {
    using gt::hub::LinkOutcome;
    using gt::web::SignInResult;
    auto result_page = [&lang](SignInResult result) { return gt::web::sign_in_result(result, lang); };
    switch (report.outcome) {
    case LinkOutcome::linked:
        return result_page(SignInResult::linked);
    case LinkOutcome::confirm:
        // The nonce, key and confirmation put in this form come back in a second post, which
        // check() recognises by its confirmation.
        return gt::web::restore_question_page(
            {nonce, key, report.confirmation, report.moving, report.staying, lang});
    case LinkOutcome::restored:
        return result_page(SignInResult::restored);
    case LinkOutcome::cancelled:
        return result_page(SignInResult::cancelled);
    case LinkOutcome::refused:
        return result_page(SignInResult::refused);
    case LinkOutcome::wrong_key:
        return result_page(SignInResult::wrong_key);
    case LinkOutcome::no_link:
        return result_page(SignInResult::no_link);
    case LinkOutcome::offline:
        return result_page(SignInResult::offline);
    case LinkOutcome::storage_error:
        // Leaves the switch for the `unavailable` page below. Having no default lets the compiler
        // warn when an outcome is added without a page.
        break;
    }
    return result_page(SignInResult::unavailable);
}

gt::auth::GoogleTokens make_tokens(const gt::config::Options& options) {
    gt::auth::TokenRules rules{options.google_client_id, options.google_issuers, 60};
    return gt::auth::GoogleTokens(std::move(rules),
                                  gt::auth::KeyCache(options.google_keys_url, [](const std::string& url) {
                                      // Runs inside tokens.check(), and so on the checking thread.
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

    // On the checking thread. An answer to the restore question has no token to check.
    void check(gt::web::SignInPost post, gt::web::SignInReply reply) {
        // Copies what the page needs, because the hub reports after check() has returned and
        // `post` is gone.
        auto answered = [nonce = post.nonce, key = post.key, lang = post.lang,
                         reply](gt::hub::LinkReport report) { reply(page_for(nonce, key, lang, report)); };
        if (!post.confirmation.empty()) {
            gt::hub::RestoreAnswer answer{post.nonce, post.key, post.confirmation, post.move};
            return to_hub([&hub = hub, answer = std::move(answer), answered] {
                hub.restore_answered(answer, answered);
            });
        }
        // The clock gives milliseconds and the check takes whole seconds: 5999 becomes 5.
        gt::auth::TokenVerdict verdict = tokens.check(post.token, post.nonce, gt::core::wall_ms() / 1000);
        if (!verdict.ok)
            gt::core::log_event("Google sign-in refused from " + post.address + ": " + verdict.reason);
        gt::hub::GoogleAnswer answer{post.nonce, post.key, std::move(verdict.subject)};
        to_hub([&hub = hub, answer = std::move(answer), answered] { hub.google_checked(answer, answered); });
    }

    gt::hub::Hub& hub;
    std::function<void(gt::hub::Job)> to_hub;
    std::mutex mutex; // guards `posts`
    gt::limits::AddressLimiter posts{POSTS_PER_ADDRESS};
    gt::auth::GoogleTokens tokens; // only on the checking thread
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    // Declared last because it starts running `io` at once, which must be built by then, as must
    // the guard that keeps run() from returning on an empty queue.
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
            return reply(gt::web::sign_in_result(gt::web::SignInResult::too_many, post.lang));
        // Every post counts, good or bad: wrong link keys and question tokens as much as tokens.
        impl_->posts.failed(post.address, now);
    }
    // The bare pointer holds good because the destructor calls stop(), which joins the thread
    // before `impl_` is freed.
    asio::post(impl_->io, [impl = impl_.get(), post = std::move(post), reply = std::move(reply)] {
        impl->check(post, reply);
    });
}

// A check already running is finished and waited for, while posts still queued are dropped without
// a reply. The test at the top lets the destructor call this again after an explicit stop.
void GoogleDesk::stop() {
    if (!impl_->thread.joinable()) return;
    impl_->io.stop();
    impl_->thread.join();
}

} // namespace gt::app
