// The social folder's screens and overlays: the profile set-up in both modes with each error line,
// the country picker searched in German, and the photo crop at both ends of its zoom.
#include "screen_rig.h"

#include "app/shell.h"
#include "loc/strings.h"
#include "net/net.h"
#include "social/country_picker.h"
#include "social/photo_crop.h"
#include "social/profile_setup.h"
#include "ui/animation_clock.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace {

void settle(ScreenRig& rig) {
    gt::ui::AnimationClock::shared().set_instant(true);
    rig.advance(2.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

ProfileSetup* profile(ScreenRig& rig, bool edit) {
    rig.sign_in(edit);
    rig.shell().show_profile();
    settle(rig);
    return qobject_cast<ProfileSetup*>(rig.shell().current());
}

void press(ScreenRig& rig, ProfileSetup* screen, const char* name) {
    if (auto* b = screen->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
    settle(rig);
}

// A picture to crop: a sky-like gradient with a sun, so position and zoom are visible.
QImage sample_picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x2a, 0x4d, 0x8f));
    g.setColorAt(1, QColor(0xe8, 0x9a, 0x4a));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(0xff, 0xe0, 0x80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.5, h * 0.45), std::min(w, h) * 0.18, std::min(w, h) * 0.18);
    p.fillRect(QRectF(0, h * 0.8, w, h * 0.2), QColor(0x2b, 0x1d, 0x12));
    return image;
}

void crop(ScreenRig& rig, int w, int h, bool zoomed) {
    ProfileSetup* screen = profile(rig, false);
    auto* overlay = new PhotoCrop(sample_picture(w, h), screen);
    overlay->setGeometry(screen->rect());
    overlay->show();
    if (zoomed) overlay->slider()->setValue(400);
    settle(rig);
}

} // namespace

void social_states(StateList& out) {
    const QString group = QStringLiteral("profile");
    out.append(ScreenState(group, QStringLiteral("create_empty"), [](ScreenRig& rig) { profile(rig, false); }));
    out.append(ScreenState(group, QStringLiteral("create_need_name"), [](ScreenRig& rig) {
        press(rig, profile(rig, false), "save");
    }));
    out.append(ScreenState(group, QStringLiteral("create_need_gender"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, false);
        s->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Samir"));
        press(rig, s, "save");
    }));
    out.append(ScreenState(group, QStringLiteral("create_need_country"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, false);
        s->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Samir"));
        press(rig, s, "portrait_7");
        press(rig, s, "save");
    }));
    out.append(ScreenState(group, QStringLiteral("create_photo_error"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, false);
        s->use_picked_file(QStringLiteral("/nonexistent/photo.png"));
        settle(rig);
    }));
    out.append(ScreenState(group, QStringLiteral("edit_filled"), [](ScreenRig& rig) { profile(rig, true); }));
    out.append(ScreenState(group, QStringLiteral("edit_with_photo"), [](ScreenRig& rig) {
        ProfileSetup* s = profile(rig, true);
        const QImage result = PhotoCrop::crop(sample_picture(600, 400), CropMath(QSizeF(600, 400)));
        s->take_photo(QByteArray("x"), result);
        settle(rig);
    }));
    out.append(ScreenState(
        group, QStringLiteral("country_picker_searched"),
        [](ScreenRig& rig) {
            ProfileSetup* s = profile(rig, false);
            s->choose_country(QStringLiteral("de"));
            press(rig, s, "country");
            if (auto* picker = s->window()->findChild<CountryPicker*>())
                picker->search_field()->setText(rig.loc().lang() == QLatin1String("de") ? QStringLiteral("Deutsch")
                                                                                        : QStringLiteral("de"));
            settle(rig);
        },
        {1.0}, {QStringLiteral("de")}));
    out.append(ScreenState(group, QStringLiteral("country_picker_open"), [](ScreenRig& rig) {
        press(rig, profile(rig, false), "country");
    }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("landscape_smallest"), [](ScreenRig& rig) { crop(rig, 1200, 800, false); }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("landscape_largest"), [](ScreenRig& rig) { crop(rig, 1200, 800, true); }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("portrait_smallest"), [](ScreenRig& rig) { crop(rig, 700, 1400, false); }));
    out.append(ScreenState(QStringLiteral("crop"), QStringLiteral("portrait_largest"), [](ScreenRig& rig) { crop(rig, 700, 1400, true); }));
}
