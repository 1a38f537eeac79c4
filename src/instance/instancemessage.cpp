/*
 * Turns a request and its optional token into one framed line of bytes and back, both ways through
 * one name table; encoding drops a token that cannot travel, decoding refuses the whole message
 * for it.
 */
#include "instance/instancemessage.h"

#include <algorithm>

namespace {
constexpr char kEnd = '\n';
constexpr char kTokenMark = ' ';

struct NamedRequest {
    InstanceRequest request;
    const char *name;
};

constexpr NamedRequest kRequests[] = {
    {InstanceRequest::ComeForward, "come-forward"},
    {InstanceRequest::OpenMenu, "open-menu"},
    {InstanceRequest::PasteMenu, "paste-menu"},
};

// Blank and line feed fall outside the range, so a token cannot break the framing; an empty one
// passes, so callers test for that.
bool tokenCanTravel(const QByteArray &token) {
    return token.size() <= kInstanceTokenMax &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}
} // namespace

QByteArray encodeRequest(InstanceRequest request, const QByteArray &token) {
    for (const auto &[known, name] : kRequests) {
        if (known != request)
            continue;
        // OpenMenu with the token "ab" gives the version byte, "open-menu ab" and the line feed:
        // 14 bytes.
        QByteArray message = QByteArray(1, kInstanceProtocolVersion) + name;
        if (!token.isEmpty() && tokenCanTravel(token))
            message += kTokenMark + token;
        return message + kEnd;
    }
    return QByteArray();
}

std::optional<InstanceMessage> decodeMessage(const QByteArray &message) {
    // With two bytes at least, the version and the end are distinct bytes.
    if (message.size() < 2 || message.size() > kInstanceMessageMax)
        return std::nullopt;
    if (message.front() != kInstanceProtocolVersion || message.back() != kEnd)
        return std::nullopt;
    const QByteArray body = message.mid(1, message.size() - 2);
    // Only the first blank splits: "open-menu a b" gives the token "a b", refused below for its
    // blank.
    const qsizetype mark = body.indexOf(kTokenMark);
    const QByteArray name = mark < 0 ? body : body.left(mark);
    const QByteArray token = mark < 0 ? QByteArray() : body.mid(mark + 1);
    if (mark >= 0 && (token.isEmpty() || !tokenCanTravel(token)))
        return std::nullopt;
    for (const auto &[request, known] : kRequests) {
        if (name == known)
            return InstanceMessage{request, token};
    }
    return std::nullopt;
}

std::optional<InstanceRequest> decodeRequest(const QByteArray &message) {
    if (const auto decoded = decodeMessage(message))
        return decoded->request;
    return std::nullopt;
}
