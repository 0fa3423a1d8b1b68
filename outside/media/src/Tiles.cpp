#include "Tiles.h"

#include "Lights.h"
#include "Paint.h"
#include "Signs.h"

namespace media {

namespace {

struct Topic {
    QString title;
    QString sign; // empty: the dashboard lights
};

const Topic kTopics[] = {
    {"禁令标志", "p06"},           {"指示标志", "m07"}, {"警告标志", "w17"},     {"指路标志", "g01"},
    {"施工标志与道路标线", "w20"}, {"仪表指示灯", ""},  {"常见标志复习", "p01"},
};

} // namespace

QString TopicTitle(int topic) {
    return topic >= 1 && topic <= 7 ? kTopics[topic - 1].title : QString();
}

QImage DrawTopicTile(int topic) {
    if (topic < 1 || topic > 7) return {};
    const Topic& t = kTopics[topic - 1];
    QImage img = NewCanvas(175, 120, Qt::white);
    QPainter p(&img);
    Smooth(p);
    p.fillRect(img.rect(), Vertical(0, 120, QColor(0xF6, 0xFA, 0xFF), kHouseBlue));
    p.setPen(QPen(QColor(0x9C, 0xC2, 0xF0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 174, 119), 8, 8);
    const QRectF art(50, 6, 76, 76);
    if (t.sign.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x16, 0x1A, 0x21));
        p.drawRoundedRect(QRectF(24, 12, 127, 66), 10, 10);
        DrawLightSymbol(p, Light::SeatBelt, QRectF(32, 27, 36, 36), kLampRed, QColor(0x16, 0x1A, 0x21));
        DrawLightSymbol(p, Light::Abs, QRectF(70, 27, 36, 36), kLampAmber, QColor(0x16, 0x1A, 0x21));
        DrawLightSymbol(p, Light::HighBeam, QRectF(108, 27, 36, 36), kLampBlue, QColor(0x16, 0x1A, 0x21));
    } else {
        p.drawImage(art, DrawSign(t.sign, true));
    }
    const double size = t.title.size() > 6 ? 15 : 18;
    TextIn(p, QRectF(0, 86, 175, 28), t.title, Sans(size, true), kDeepBlue);
    p.end();
    return img;
}

} // namespace media
