/*
 * Copies the profile out of Net, lets the screen change the copy, tests it against three rules and
 * writes it back in one go. save() does not test the rules itself, so error() has to come back
 * empty first.
 */
#include "social/profile_draft.h"

#include "net/net.h"
#include "ui/avatar.h"

ProfileDraft ProfileDraft::from(const Net& net) {
    ProfileDraft d;
    d.name = net.player_name();
    d.gender = net.gender();
    d.country = net.country();
    d.portrait = net.avatar();
    return d;
}

void ProfileDraft::choose_portrait(int n) {
    portrait = n;
    if (gender.isEmpty()) gender = gt::ui::Avatar::avatar_gender(n);
}

void ProfileDraft::set_photo(const QByteArray& jpeg) {
    photo_jpeg = jpeg;
    // A new photo cancels a removal and drop_photo() does the reverse, so at most one of the two
    // is left for save().
    remove_photo = false;
}

void ProfileDraft::drop_photo() {
    photo_jpeg.clear();
    remove_photo = true;
}

bool ProfileDraft::meets(const QString& rule) const {
    // Trimmed as in save(): " A " counts as 1 and fails.
    if (rule == QLatin1String("need_name")) return name.trimmed().size() >= NAME_SHORTEST;
    if (rule == QLatin1String("need_gender")) return !gender.isEmpty();
    if (rule == QLatin1String("need_country")) return !country.isEmpty();
    return false;
}

QString ProfileDraft::error() const {
    for (const char* rule : {"need_name", "need_gender", "need_country"})
        if (!meets(QLatin1String(rule))) return QLatin1String(rule);
    return {};
}

void ProfileDraft::save(Net& net) const {
    net.set_player_name(name.trimmed());
    net.set_gender(gender);
    net.set_country(country);
    // Portrait 0 means none chosen: "f" then gets 2, any other gender 1.
    net.set_avatar(portrait > 0 ? portrait : (gender == QLatin1String("f") ? 2 : 1));
    net.set_profile_done(true);
    if (!photo_jpeg.isEmpty())
        net.set_pending_photo({{QStringLiteral("t"), QStringLiteral("photo_set")},
                               {QStringLiteral("data"), QString::fromLatin1(photo_jpeg.toBase64())}});
    else if (remove_photo)
        net.set_pending_photo({{QStringLiteral("t"), QStringLiteral("photo_remove")}});
    net.save_settings();
    net.sign_in();
}
