#include "LightLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace {

// Qt's own light palette, as a desktop without a theme has it: (role, active / disabled / inactive).
// Fusion's standard palette would follow a dark desktop theme, so it is written out here.
struct TRoleColours {
    QPalette::ColorRole role;
    QRgb colour[3];
};
constexpr TRoleColours kLight[] = {
    {QPalette::WindowText, {0xff000000, 0xffbebebe, 0xff000000}},
    {QPalette::Button, {0xffefefef, 0xffefefef, 0xffefefef}},
    {QPalette::Light, {0xffffffff, 0xffffffff, 0xffffffff}},
    {QPalette::Midlight, {0xffcacaca, 0xffcacaca, 0xffcacaca}},
    {QPalette::Dark, {0xff9f9f9f, 0xffbebebe, 0xff9f9f9f}},
    {QPalette::Mid, {0xffb8b8b8, 0xffb8b8b8, 0xffb8b8b8}},
    {QPalette::Text, {0xff000000, 0xffbebebe, 0xff000000}},
    {QPalette::BrightText, {0xffffffff, 0xffffffff, 0xffffffff}},
    {QPalette::ButtonText, {0xff000000, 0xffbebebe, 0xff000000}},
    {QPalette::Base, {0xffffffff, 0xffefefef, 0xffffffff}},
    {QPalette::Window, {0xffefefef, 0xffefefef, 0xffefefef}},
    {QPalette::Shadow, {0xff767676, 0xffb1b1b1, 0xff767676}},
    {QPalette::Highlight, {0xff308cc6, 0xff919191, 0xff308cc6}},
    {QPalette::HighlightedText, {0xffffffff, 0xffffffff, 0xffffffff}},
    {QPalette::Link, {0xff0000ff, 0xff0000ff, 0xff0000ff}},
    {QPalette::LinkVisited, {0xffff00ff, 0xffff00ff, 0xffff00ff}},
    {QPalette::AlternateBase, {0xfff7f7f7, 0xfff7f7f7, 0xfff7f7f7}},
    {QPalette::ToolTipBase, {0xffffffdc, 0xffffffdc, 0xffffffdc}},
    {QPalette::ToolTipText, {0xff000000, 0xff000000, 0xff000000}},
    {QPalette::PlaceholderText, {0x80000000, 0x80000000, 0x80000000}},
};

} // namespace

QPalette LightPalette() {
    QPalette p;
    // Every role set one by one, so that each one overrides the theme's.
    for (const TRoleColours& r : kLight) {
        p.setColor(QPalette::Active, r.role, QColor::fromRgba(r.colour[0]));
        p.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.colour[1]));
        p.setColor(QPalette::Inactive, r.role, QColor::fromRgba(r.colour[2]));
    }
    return p;
}

void UseLightLook() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(LightPalette());
}

namespace {

double luminance(unsigned rgb) {
    const auto channel = [](unsigned v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

} // namespace

double ContrastRatio(unsigned rgbA, unsigned rgbB) {
    const double a = luminance(rgbA), b = luminance(rgbB);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
