#pragma once

#include <QJsonObject>
#include <QString>

namespace gt {

// What the player owns and wears, read from a progress record, and the `equip` requests that change
// it. `equip` always carries both slots, the unchanged one with its value from the record; what is
// worn changes only when the server answers with a new record.
class Wear {
public:
    static QString worn_frame(const QJsonObject& progress);
    static QString worn_title(const QJsonObject& progress);
    // The empty id (no frame, no title) is always owned.
    static bool owns_frame(const QJsonObject& progress, const QString& frame_id);
    static bool owns_title(const QJsonObject& progress, const QString& title_id);

    static QJsonObject frame_request(const QString& frame_id, const QJsonObject& progress);
    static QJsonObject title_request(const QString& title_id, const QJsonObject& progress);
    // Sends the request through Net, with the slots taken from Net's record.
    static void wear_frame(const QString& frame_id);
    static void wear_title(const QString& title_id);
};

} // namespace gt
