/*
 * Reads frames and titles straight from the progress record it is given and builds the messages
 * that change them; it keeps no state, and just the two wear calls touch Net.
 */
#include "progression/wear.h"

#include "net/message.h"
#include "net/net.h"

namespace gt {

namespace {
bool listed(const QJsonObject& progress, const char16_t* field, const QString& id) {
    // The empty id is accepted before the list is read, so taking a frame or title off passes even
    // with a record that lists nothing.
    return id.isEmpty() || Msg::strings(progress, field).contains(id);
}
} // namespace

QString Wear::worn_frame(const QJsonObject& progress) {
    return Msg::str(progress, u"frame");
}

QString Wear::worn_title(const QJsonObject& progress) {
    return Msg::str(progress, u"title");
}

bool Wear::owns_frame(const QJsonObject& progress, const QString& frame_id) {
    return listed(progress, u"frames", frame_id);
}

bool Wear::owns_title(const QJsonObject& progress, const QString& title_id) {
    return listed(progress, u"titles", title_id);
}

QJsonObject Wear::frame_request(const QString& frame_id, const QJsonObject& progress) {
    // The title is copied from the record so that changing the frame leaves it alone: frame "a"
    // over a worn title "b" sends frame "a" and title "b".
    return {{"t", "equip"}, {"frame", frame_id}, {"title", worn_title(progress)}};
}

QJsonObject Wear::title_request(const QString& title_id, const QJsonObject& progress) {
    return {{"t", "equip"}, {"frame", worn_frame(progress)}, {"title", title_id}};
}

void Wear::wear_frame(const QString& frame_id) {
    Net& net = Net::instance();
    net.send(frame_request(frame_id, net.progress()));
}

void Wear::wear_title(const QString& title_id) {
    Net& net = Net::instance();
    net.send(title_request(title_id, net.progress()));
}

} // namespace gt
