#pragma once

// Posts of the Google sign-in page: limited per address, checked on a thread of their own (fetching Google's
// keys may take seconds, and neither a room nor the database must wait for it), then handed to the hub.

#include "config/options.h"
#include "hub/hub.h"
#include "web/routes.h"

#include <memory>

namespace gt::app {

class GoogleDesk {
public:
    // `to_hub` runs a job on the hub thread.
    GoogleDesk(const gt::config::Options& options, gt::hub::Hub& hub,
               std::function<void(gt::hub::Job)> to_hub);
    ~GoogleDesk();
    GoogleDesk(const GoogleDesk&) = delete;
    GoogleDesk& operator=(const GoogleDesk&) = delete;

    // Callable from any thread; `reply` is called once, from another thread.
    void post(gt::web::SignInPost post, gt::web::SignInReply reply);
    // Ends the checking thread; posts still waiting are dropped unanswered.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gt::app
