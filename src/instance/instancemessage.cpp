#include "instance/instancemessage.h"

namespace {
constexpr char kEnd = '\n';

struct NamedRequest {
    InstanceRequest request;
    const char *name;
};

constexpr NamedRequest kRequests[] = {
    {InstanceRequest::ComeForward, "come-forward"},
};
} // namespace

QByteArray encoderequest(InstanceRequest request) {
    for (const auto &[known, name] : kRequests) {
        if (known == request)
            return QByteArray(1, kInstanceProtocolVersion) + name + kEnd;
    }
    return QByteArray();
}

std::optional<InstanceRequest> decoderequest(const QByteArray &message) {
    if (message.size() < 2 || message.size() > kInstanceMessageMax)
        return std::nullopt;
    if (message.front() != kInstanceProtocolVersion || message.back() != kEnd)
        return std::nullopt;
    const QByteArray name = message.mid(1, message.size() - 2);
    for (const auto &[request, known] : kRequests) {
        if (name == known)
            return request;
    }
    return std::nullopt;
}
