/*
 * Registers the source constructed last; destroying an earlier one leaves a newer registration in
 * place.
 */
#include "media/photo_source.h"

namespace gt {

namespace {
PhotoSource* g_current = nullptr;
}

PhotoSource::PhotoSource(QObject* parent)
    : QObject(parent) {
    g_current = this;
}

PhotoSource::~PhotoSource() {
    if (g_current == this) g_current = nullptr;
}

PhotoSource* PhotoSource::current() {
    return g_current;
}

} // namespace gt
