// Topic tiles of the traffic-sign study area (175 x 120): the topic's typical sign and its title.
#pragma once

#include <QImage>
#include <QString>

namespace media {

QString TopicTitle(int topic); // 1..7
QImage DrawTopicTile(int topic);

} // namespace media
