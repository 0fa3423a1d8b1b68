// Dashboard warning and indicator lights: the symbols, their colours and Chinese names.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

namespace media {

enum class Light {
    SeatBelt,
    OilPressure,
    Coolant,
    ParkingBrake,
    Fuel,
    HighBeam,
    FrontFog,
    Turn,
    Abs,
    DoorOpen,
    LowBeam,
    RearFog,
    Battery,
    Engine,
    Airbag,
    BrakeFault,
    TyrePressure,
    Position,
    Hazard,
    Steering
};

struct LightInfo {
    Light light;
    QString name;
    QColor colour;
};

inline const QColor kLampRed{0xFF, 0x3B, 0x30};
inline const QColor kLampAmber{0xFF, 0xB0, 0x1F};
inline const QColor kLampGreen{0x34, 0xD0, 0x58};
inline const QColor kLampBlue{0x2E, 0x8B, 0xFF};

// Every light the diagram explains, in its order.
const std::vector<LightInfo>& AllLights();
const LightInfo& InfoOf(Light light);

// Draws the symbol into box in colour; background is the panel colour the symbol stands on
// (used for cut-outs such as the belt across the body).
void DrawLightSymbol(QPainter& p, Light light, const QRectF& box, const QColor& colour,
                     const QColor& background);

} // namespace media
