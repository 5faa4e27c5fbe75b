#pragma once
// What the device said it is (its /api/device/information answer), and the quirks of some
// models that the readouts follow.
#include <QString>

namespace api {

struct DeviceModel {
    QString name;   // DeviceName, as the device gave it; empty before the first answer

    // "TR90" devices give the cell id in hexadecimal.
    bool hexCellId() const { return name.contains(QLatin1String("TR90")); }
    // "MXC308" devices give RSSI -113 when they have no value.
    bool rssiFloorMeansNone() const { return name.contains(QLatin1String("MXC308")); }

    // The model of an information answer (an empty name when it holds none).
    static DeviceModel fromInformation(const QString &informationAnswer);
};

} // namespace api
