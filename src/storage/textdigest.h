#pragma once

#include "common/snippetlist.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

// Fingerprints of snippet texts and of whole lists. Every machine that syncs
// the list must compute the same ones, from one Qt version and processor to
// the next, so they cannot come from qHash(), which is seeded per process and
// uses the processor's AES instructions where it finds them. A cryptographic
// hash costs too much per snippet for a list of a million. SipHash-2-4 under
// fixed keys is fast on short texts, the same everywhere, and offers no known
// way to make a text match the fingerprint of one that somebody else wrote.

// SipHash-2-4 of `bytes` under the 128-bit key (k0, k1).
quint64 sipHash(quint64 k0, quint64 k1, QByteArrayView bytes);

// The fingerprint of one snippet's text, from its UTF-8 bytes.
quint64 textDigest(QByteArrayView utf8);

// A version of the list: the fingerprint of its snippets, in order.
struct VersionId {
    static constexpr int kDigits = 16;
    quint64 value = 0;

    QString toString() const;
    // kDigits lower-case hexadecimal digits, as toString() writes them.
    static std::optional<VersionId> fromString(QStringView text);
    friend bool operator==(VersionId, VersionId) = default;
};

// Builds the fingerprint of a list from its snippets' text digests, in
// order, so that a pass that needs the digests anyway gets it for little.
class ListDigest {
public:
    ListDigest();
    void add(quint64 textDigest);
    VersionId finish() const;

    // SipHash's four words of state.
    struct State {
        quint64 v0, v1, v2, v3;
    };

private:
    State m_state;
    quint64 m_words = 0;
};

VersionId versionOf(const SnippetList &snippets);
