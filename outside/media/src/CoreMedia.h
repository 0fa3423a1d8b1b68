// Interface pictures and prompt sounds of the core media pack.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace media {

QImage DrawHead();                  // 1014 x 100
QImage DrawMainPage();              // 838 x 616
QImage DrawVehicleClass(int kind);  // 300 x 200; 0 car, 1 truck, 2 bus
QImage DrawResultFace(bool passed); // 120 x 120
QImage DrawListTile(int state);     // 800 x 40; 0 at rest, 1 under the mouse, 2 pressed

constexpr int kSoundRate = 22050;
std::vector<float> SynthRightSound(); // bright rising two-note chime
std::vector<float> SynthWrongSound(); // soft low falling buzz

} // namespace media
