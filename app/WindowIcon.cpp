#include "WindowIcon.h"

#include "AppIcon.h"

#include <QPixmap>

QIcon WindowIcon() {
    QIcon icon;
    for (int s : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(s)));
    return icon;
}
