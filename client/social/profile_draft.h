#pragma once

#include <QByteArray>
#include <QString>

class Net;

// The profile as the set-up screen edits it, before anything reaches Net: the rules for the name,
// the portrait's gender and what a save writes.
struct ProfileDraft {
    static constexpr int NAME_LONGEST = 20;
    static constexpr int NAME_SHORTEST = 2;

    QString name;
    QString gender;  // "m", "f" or "" for not chosen
    QString country; // a country code or ""
    int portrait = 0;
    QByteArray photo_jpeg; // a newly cropped photo, empty when none
    bool remove_photo = false;

    static ProfileDraft from(const Net& net);

    // Chooses the portrait; while no gender is chosen, the portrait's gender becomes it.
    void choose_portrait(int n);
    void set_photo(const QByteArray& jpeg);
    void drop_photo();

    // The key of the first rule the draft breaks (name, gender, country), or "" when it may be saved.
    QString error() const;
    // Whether the draft keeps the rule whose key error() would give; false for any other key.
    bool meets(const QString& rule) const;
    // Writes a valid draft into Net, saves the settings, signs in and leaves the photo change for the next sign-in.
    void save(Net& net) const;
};
