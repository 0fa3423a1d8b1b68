#include "Gestures.h"

#include "Paint.h"

#include <QPainterPath>
#include <QtMath>
#include <iterator>
#include <optional>

namespace media {

namespace {

constexpr int W = 480, H = 300;
const QPointF kRightShoulder(214, 104); // the officer's right: left in the picture
const QPointF kLeftShoulder(266, 104);
constexpr double kArm = 92;
const QColor kShirt(0xBF, 0xD6, 0xF0);
const QColor kVest(0xD8, 0xF0, 0x2C);
const QColor kTrousers(0x1E, 0x2C, 0x4A);
const QColor kGlove(0xFA, 0xFA, 0xFA);
const QColor kSkin(0xF0, 0xC8, 0xA0);
const QColor kMove(0xE0, 0x30, 0x30);

// An arm: direction in the picture (degrees, 0 to the right, 90 up) and how much of its length
// shows (1 = held sideways in the picture plane, small = held forward, towards the driver).
struct Arm {
    double angle;
    double reach;
};

QPointF HandAt(QPointF shoulder, const Arm& a) {
    const double r = qDegreesToRadians(a.angle);
    return shoulder + QPointF(std::cos(r), -std::sin(r)) * kArm * a.reach;
}

void DrawArm(QPainter& p, QPointF shoulder, const Arm& a, bool ghost = false) {
    const QPointF hand = HandAt(shoulder, a);
    const double forward = 1.0 - a.reach; // held towards the viewer: the glove looks bigger
    p.setBrush(Qt::NoBrush);
    QColor sleeve = kShirt.darker(110), glove = kGlove;
    if (ghost) {
        sleeve.setAlpha(90);
        glove.setAlpha(90);
    }
    p.setPen(QPen(sleeve, 17, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(shoulder, hand);
    p.setPen(ghost ? QPen(QColor(0x80, 0x80, 0x80, 90), 1.5) : QPen(QColor(0x90, 0x90, 0x90), 1.5));
    p.setBrush(glove);
    p.drawEllipse(hand, 10 + 6 * forward, 11 + 6 * forward);
}

// A bold curved arrow from a to b bulging by bend, for the swing of an arm.
void Swing(QPainter& p, QPointF a, QPointF b, double bend) {
    const QPointF mid = (a + b) / 2;
    const QPointF d = b - a;
    const QPointF normal(-d.y(), d.x());
    const double len = std::hypot(d.x(), d.y());
    const QPointF control = mid + normal / (len > 0 ? len : 1) * bend;
    QPainterPath path(a);
    path.quadTo(control, b);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMove, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    const double angle = path.angleAtPercent(1.0);
    p.save();
    p.translate(b);
    p.rotate(-angle);
    p.setPen(Qt::NoPen);
    p.setBrush(kMove);
    p.drawPolygon(QPolygonF({{12, 0}, {-6, -9}, {-6, 9}}));
    p.restore();
}

void Scene(QPainter& p) {
    p.fillRect(QRectF(0, 0, W, 190), Vertical(0, 190, QColor(0x9C, 0xCC, 0xF4), QColor(0xE4, 0xF0, 0xFA)));
    p.fillRect(QRectF(0, 190, W, H - 190), QColor(0x6A, 0x70, 0x78));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xF4, 0xF0));
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(20 + i * 60, 250, 36, 10));
    // The officer's stand
    p.setBrush(QColor(0xD0, 0xD4, 0xDA));
    p.drawEllipse(QPointF(240, 282), 70, 12);
}

void Officer(QPainter& p) {
    p.setPen(Qt::NoPen);
    // Legs and shoes
    p.setBrush(kTrousers);
    p.drawRoundedRect(QRectF(218, 176, 20, 100), 6, 6);
    p.drawRoundedRect(QRectF(242, 176, 20, 100), 6, 6);
    p.setBrush(QColor(0x14, 0x14, 0x18));
    p.drawRoundedRect(QRectF(212, 270, 28, 10), 4, 4);
    p.drawRoundedRect(QRectF(240, 270, 28, 10), 4, 4);
    // Shirt, reflective vest with silver stripes, belt
    p.setBrush(kShirt);
    p.drawRoundedRect(QRectF(208, 96, 64, 86), 14, 14);
    p.setBrush(kVest);
    p.drawRoundedRect(QRectF(214, 104, 52, 74), 8, 8);
    p.setBrush(QColor(0xE8, 0xE8, 0xEC));
    p.drawRect(QRectF(214, 132, 52, 6));
    p.drawRect(QRectF(214, 152, 52, 6));
    p.setBrush(QColor(0x20, 0x20, 0x24));
    p.drawRect(QRectF(210, 172, 60, 7));
    // Head and the white cap with its black peak
    p.setBrush(kSkin);
    p.drawRoundedRect(QRectF(232, 84, 16, 14), 4, 4);
    p.drawEllipse(QPointF(240, 70), 17, 19);
    p.setBrush(QColor(0xFA, 0xFA, 0xFA));
    p.drawChord(QRectF(219, 40, 42, 30), 0, 180 * 16);
    p.setBrush(QColor(0x18, 0x18, 0x1C));
    p.drawRect(QRectF(222, 54, 36, 5));
    p.setBrush(QColor(0xD0, 0xA0, 0x20));
    p.drawEllipse(QPointF(240, 47), 4, 4);
}

struct Pose {
    const char* caption;
    Arm right, left;                    // officer's right (picture left) and left arm
    std::optional<Arm> rightTo, leftTo; // where a swinging arm ends (drawn faint, with an arrow)
    double bend;
};

const Pose kPoses[] = {
    // 停止: left arm straight up to the front, palm forward; right arm down
    {"停止信号", {262, 0.85}, {82, 0.9}, {}, {}, 0},
    // 直行: both arms sideways, palms forward; the right arm swings to the front
    {"直行信号", {180, 1.0}, {0, 1.0}, Arm{235, 0.3}, {}, 40},
    // 左转弯: right arm to the front, palm forward; the left arm swings to the right front
    {"左转弯信号", {240, 0.3}, {0, 1.0}, {}, Arm{210, 0.35}, -40},
    // 左转弯待转: left arm down to the left at 45 degrees, swinging down
    {"左转弯待转信号", {262, 0.85}, {-30, 1.0}, {}, Arm{-62, 1.0}, -12},
    // 右转弯: left arm to the front, palm forward; the right arm swings to the left front
    {"右转弯信号", {180, 1.0}, {300, 0.3}, Arm{330, 0.35}, {}, 40},
    // 变道: right arm to the front, palm to the left, swinging to the left
    {"变道信号", {200, 0.3}, {278, 0.85}, Arm{-20, 0.45}, {}, 20},
    // 减速慢行: right arm to the right front, palm down, swinging down
    {"减速慢行信号", {190, 0.8}, {278, 0.85}, Arm{222, 0.8}, {}, 12},
    // 示意车辆靠边停车: left arm up to the front; right arm forward and down, swinging to the left
    {"示意车辆靠边停车信号", {235, 0.45}, {82, 0.9}, Arm{300, 0.45}, {}, 20},
};

} // namespace

QString GestureCaption(int number) {
    if (number < 1 || number > int(std::size(kPoses))) return {};
    return QString::fromUtf8(kPoses[number - 1].caption);
}

QImage DrawGesture(int number) {
    if (number < 1 || number > int(std::size(kPoses))) return {};
    const Pose& pose = kPoses[number - 1];
    QImage img = NewCanvas(W, H, Qt::white);
    QPainter p(&img);
    Smooth(p);
    Scene(p);
    // Arms held forward are drawn over the body, arms held sideways or down behind the gloves only
    if (pose.rightTo) DrawArm(p, kRightShoulder, *pose.rightTo, true);
    if (pose.leftTo) DrawArm(p, kLeftShoulder, *pose.leftTo, true);
    Officer(p);
    DrawArm(p, kRightShoulder, pose.right);
    DrawArm(p, kLeftShoulder, pose.left);
    if (pose.rightTo)
        Swing(p, HandAt(kRightShoulder, pose.right), HandAt(kRightShoulder, *pose.rightTo), pose.bend);
    if (pose.leftTo)
        Swing(p, HandAt(kLeftShoulder, pose.left), HandAt(kLeftShoulder, *pose.leftTo), pose.bend);
    p.end();
    return img;
}

} // namespace media
