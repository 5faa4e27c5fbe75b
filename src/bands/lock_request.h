#pragma once
// The two request bodies of the band lock (POST /api/net/net-mode). Pure text building, shared
// by the window and the command-line tool.
#include "bands/catalogue.h"
#include <QString>

namespace bands {

// NetworkBand of a lock: the mask of the ticked boxes, or "3FFFFFFFFFFFFFFF" when no enabled
// box is unticked (which includes the case of no enabled box at all).
inline const QString kAllNetworkBands = QStringLiteral("3FFFFFFFFFFFFFFF");
QString LockNetworkBand(const std::array<Box, kBandCount> &boxes);
// LTEBand of a lock: the mask of the ticked boxes, empty when none is ticked.
QString LockLteBand(const std::array<Box, kLteCount> &boxes);

// The lock body for a mode code and the two mask texts, sent as they are (empty masks too).
QString LockBody(const QString &mode, const QString &networkBand, const QString &lteBand);
// The lock body for a mode code and the boxes: every box counts, displayed or not, hidden or
// visible, enabled or disabled.
QString LockBody(const QString &mode, const Boxes &boxes);

// The release: automatic mode, NetworkBand "3FFFFFFF", LTEBand "7fffffffffffffff" (the letter
// cases differ and are sent exactly so).
QString ReleaseBody();

// What lbl shows while the request runs.
inline const QString kLockingText = QStringLiteral(QT_TRANSLATE_NOOP("messages", "锁频中..."));
inline const QString kReleasingText = QStringLiteral(QT_TRANSLATE_NOOP("messages", "解除中..."));

} // namespace bands
