#pragma once

#include <QByteArray>
#include <optional>

// What one copy of the program may ask of the running copy.
enum class InstanceRequest {
    ComeForward, // a plain second start, and --show
    OpenMenu,    // --menu: the tray menu at the pointer
    PasteMenu,   // --paste: the same menu, and the snippet chosen typed where the focus was
};

// A request as it arrives: with the token that lets the running copy take
// the focus the user gave the starting one (an xdg-activation token on
// Wayland, a startup-notification id on X11), when there was one.
struct InstanceMessage {
    InstanceRequest request;
    QByteArray token;
};

// A request on the wire: a version byte, the request's name in ASCII,
// optionally a blank and the token (printable ASCII, no blank), and a line
// feed that ends it.
inline constexpr char kInstanceProtocolVersion = 1;
inline constexpr qsizetype kInstanceMessageMax = 320; // longer input is not ours
inline constexpr qsizetype kInstanceTokenMax = 255;
// The running copy's answer, once it has a whole request: the one byte it
// writes back before it closes the connection. It closes any other without
// a word.
inline constexpr char kInstanceTaken = '\x06';

// A token that cannot travel (too long, blanks, control characters) is left out.
QByteArray encodeRequest(InstanceRequest request, const QByteArray &token = QByteArray());

// A whole message decodes to its request; anything else (another version, an
// unknown name, a bad token, a missing end) to nothing.
std::optional<InstanceMessage> decodeMessage(const QByteArray &message);
std::optional<InstanceRequest> decodeRequest(const QByteArray &message);
