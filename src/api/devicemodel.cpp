/*
 * Fills a DeviceModel from the text of an information answer.
 */
#include "api/devicemodel.h"
#include "api/text.h"

namespace api {

DeviceModel DeviceModel::fromInformation(const QString &informationAnswer) {
    // The quirk checks search this name case-sensitively.
    return {TextBetween(informationAnswer, QStringLiteral("<DeviceName>"), QStringLiteral("</DeviceName>"))};
}

} // namespace api
