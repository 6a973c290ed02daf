/*
 * Signs a player in against storage and reads values out of progress records. sign_in() looks the
 * account up, then either creates it or checks the secret and brings the stored profile and
 * privacy up to date. Both ways end with the progress record moved into the current season.
 * Storage exceptions are caught and become a status, so the caller gets a plain result.
 */
#include "hub/accounts.h"

#include "auth/credentials.h"
#include "core/log.h"
#include "hub/progress_book.h"
#include "progression/progress.h"

namespace json = boost::json;

namespace gt::hub {

// Text that doesn't parse, or isn't an object, goes to normalised() as an empty object: a damaged
// record costs its contents but doesn't stop the sign-in.
json::object parse_record(const std::string& text) {
    if (text.empty()) return gt::progression::new_record();
    boost::system::error_code ec;
    json::value value = json::parse(text, ec);
    return gt::progression::normalised(!ec && value.is_object() ? value.as_object() : json::object());
}

SignInResult sign_in(gt::storage::Storage& storage, const SignIn& request) {
    SignInResult result;
    try {
        auto found = storage.find_account(request.account);
        // Asked only when the account isn't there, so signing in to an existing one doesn't touch
        // the limit on new accounts. An empty function lets everyone through.
        if (!found && request.may_create && !request.may_create()) {
            result.status = SignInResult::Status::too_many_new;
        } else if (!found) {
            gt::storage::Account account;
            account.id = request.account;
            account.salt = gt::auth::new_salt();
            account.secret_hash = gt::auth::hash_secret(account.salt, request.secret);
            account.profile = request.profile;
            account.privacy = request.privacy;
            account.created_ms = request.now_ms;
            result.progress = gt::progression::new_record();
            // Done before the record is serialised below, so the stored copy and the returned one
            // are in the same season.
            gt::progression::enter_season(result.progress, current_season(storage));
            account.tag = storage.create_account(account, json::serialize(result.progress));
            result.status = SignInResult::Status::created;
            result.account = std::move(account);
        } else {
            // Comes before every write, so a wrong secret changes nothing. The result then carries
            // the status alone; its account is still empty.
            if (!gt::auth::secret_matches(found->salt, found->secret_hash, request.secret)) {
                result.status = SignInResult::Status::wrong_secret;
                return result;
            }
            // A sign-in without a name comes from a client whose profile is not set up yet: keep what is
            // stored.
            if (!request.profile.name.empty()) {
                found->tag = storage.update_profile(found->id, request.profile);
                found->profile = request.profile;
            }
            // Privacy is written only when one of the two settings differs, which spares a write
            // at most sign-ins.
            if (found->privacy.show_online != request.privacy.show_online ||
                found->privacy.allow_join != request.privacy.allow_join) {
                storage.set_privacy(found->id, request.privacy);
                found->privacy = request.privacy;
            }
            result.progress = parse_record(storage.load_progress(found->id));
            gt::progression::enter_season(result.progress, current_season(storage));
            // Example: now_ms 172,800,500 gives day 2, and the bytes are counted from 172,800,000,
            // the start of that UTC day.
            result.picture_day = utc_day(request.now_ms);
            result.picture_bytes = storage.picture_bytes_since(found->id, result.picture_day * MS_PER_DAY);
            result.status = SignInResult::Status::ok;
            result.account = std::move(*found);
        }
    } catch (const std::exception& e) {
        gt::core::log_event(std::string("storage error while signing in: ") + e.what());
        result.status = SignInResult::Status::storage_error;
    }
    // Reached after success and after an exception alike, so neither the salt nor the hash travels
    // on with the result.
    result.account.salt.clear();
    result.account.secret_hash.clear();
    return result;
}

// A level that is missing or not stored as an integer counts as 1: 7 gives 7, while 7.0 or "7"
// gives 1.
int level_of(const json::object& progress) {
    const json::value* level = progress.if_contains("level");
    return level && level->is_int64() ? static_cast<int>(level->as_int64()) : 1;
}

// An empty string stands for nothing worn: the slot is missing, null or not text.
std::string worn(const json::object& progress, std::string_view slot) {
    const json::value* value = progress.if_contains(slot);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

} // namespace gt::hub
