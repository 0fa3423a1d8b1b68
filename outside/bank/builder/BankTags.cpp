#include "BankTags.h"

const QStringList& BankTagNames() {
    // Appending keeps the numbers of the tags before; never reorder or remove.
    static const QStringList names{
        QStringLiteral("速度"),           QStringLiteral("距离"),         QStringLiteral("时间与期限"),
        QStringLiteral("记分"),           QStringLiteral("罚款与刑责"),   QStringLiteral("年龄与证件"),
        QStringLiteral("交通标志"),       QStringLiteral("交通标线"),     QStringLiteral("交警手势"),
        QStringLiteral("信号灯"),         QStringLiteral("仪表与指示灯"), QStringLiteral("灯光使用"),
        QStringLiteral("酒驾与毒驾"),     QStringLiteral("高速公路"),     QStringLiteral("恶劣天气"),
        QStringLiteral("事故处理与急救"), QStringLiteral("危险品"),       QStringLiteral("新能源与辅助驾驶"),
        QStringLiteral("通行与让行"),     QStringLiteral("安全驾驶操作"), QStringLiteral("车辆登记与检验"),
        QStringLiteral("文明驾驶"),       QStringLiteral("客货运输"),
    };
    return names;
}

int BankTagId(const QString& name) {
    return static_cast<int>(BankTagNames().indexOf(name)) + 1;
}
