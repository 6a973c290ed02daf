#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

namespace gt {

// Where avatars get players' photos from: the photo cache implements it and registers itself.
class PhotoSource : public QObject {
    Q_OBJECT
public:
    explicit PhotoSource(QObject* parent = nullptr);
    ~PhotoSource() override;

    // The registered source, or null when none exists (avatars then keep their fallback).
    static PhotoSource* current();

    // The picture of that account at that version, or a null picture when it is not available yet.
    virtual QPixmap photo_texture(const QString& account, const QString& version) = 0;

signals:
    void photo_ready(const QString& account);
};

} // namespace gt
