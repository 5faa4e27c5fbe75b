#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// SHA-256 of a text for the device's login scheme. The text is hashed as one byte per UTF-16
// code unit, the unit's low-order byte (so ASCII and Latin-1 texts hash as their usual bytes,
// and no UTF-8 conversion takes place); the digest is written as 64 lower-case hex digits.
// The class keeps no state between calls.
class CSHA256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    QString SHA256(const QString &sMessage) const;

    // The plain FIPS 180-4 digest of a byte string.
    static Digest digest(const std::uint8_t *data, std::size_t size);
    static QByteArray digestBytes(const QByteArray &data);

    // The bytes SHA256() hashes for a text: the low byte of every code unit.
    static QByteArray lowBytes(const QString &text);
};
