#pragma once

#include <QByteArray>
#include <optional>

// What one copy of the program may ask of the running copy.
enum class InstanceRequest {
    ComeForward,
};

// A request on the wire: a version byte, the request's name in ASCII, and a
// line feed that ends it.
inline constexpr char kInstanceProtocolVersion = 1;
inline constexpr qsizetype kInstanceMessageMax = 64; // longer input is not ours

QByteArray encoderequest(InstanceRequest request);

// A whole message decodes to its request; anything else (another version, an
// unknown name, a missing end) to nothing.
std::optional<InstanceRequest> decoderequest(const QByteArray &message);
