/*
 * Hashes texts and lists of texts to 64-bit values with SipHash-2-4, and writes and reads list
 * versions as hex. A state seeded from a key takes in one 64-bit word at a time and is closed by a
 * last word carrying the length. sipHash() runs this over bytes, ListDigest over digests handed in
 * one by one. versionOf() joins the two, so both a changed text and a changed order reach the
 * version.
 */
#include "storage/textdigest.h"

#include <QtEndian>
#include <bit>

namespace {
// The keys are no secret: they only keep these fingerprints apart from any
// other use of SipHash. Changing them changes every fingerprint in every
// list file and local history.
constexpr quint64 kTextKey0 = 0x71756c6c6e657374;
constexpr quint64 kTextKey1 = 0x736e697070657421;
constexpr quint64 kListKey0 = 0x71756c6c6e657374;
constexpr quint64 kListKey1 = 0x6c6973742d766572;

// SipHash-2-4: two rounds a word, four at the end.
constexpr int kCompressionRounds = 2;
constexpr int kFinalRounds = 4;
constexpr int kWordBytes = 8;
constexpr int kLengthShift = 56;
constexpr int kHexBase = 16;

using State = ListDigest::State;

State started(quint64 k0, quint64 k1) {
    return {k0 ^ 0x736f6d6570736575, k1 ^ 0x646f72616e646f6d, k0 ^ 0x6c7967656e657261,
            k1 ^ 0x7465646279746573};
}

void sipRound(State &s) {
    s.v0 += s.v1;
    s.v1 = std::rotl(s.v1, 13);
    s.v1 ^= s.v0;
    s.v0 = std::rotl(s.v0, 32);
    s.v2 += s.v3;
    s.v3 = std::rotl(s.v3, 16);
    s.v3 ^= s.v2;
    s.v0 += s.v3;
    s.v3 = std::rotl(s.v3, 21);
    s.v3 ^= s.v0;
    s.v2 += s.v1;
    s.v1 = std::rotl(s.v1, 17);
    s.v1 ^= s.v2;
    s.v2 = std::rotl(s.v2, 32);
}

void compress(State &s, quint64 word) {
    s.v3 ^= word;
    for (int i = 0; i < kCompressionRounds; ++i)
        sipRound(s);
    s.v0 ^= word;
}

// Takes the state by value, so ListDigest::finish() leaves its own untouched and more digests may
// follow.
quint64 finished(State s, quint64 lastWord) {
    compress(s, lastWord);
    s.v2 ^= 0xff;
    for (int i = 0; i < kFinalRounds; ++i)
        sipRound(s);
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

} // namespace

quint64 sipHash(quint64 k0, quint64 k1, QByteArrayView bytes) {
    State state = started(k0, k1);
    const char *at = bytes.data();
    const qsizetype whole = bytes.size() / kWordBytes * kWordBytes;
    for (const char *end = at + whole; at != end; at += kWordBytes)
        compress(state, qFromLittleEndian<quint64>(at));
    // The last word holds the length modulo 256 in its top byte and up to seven leftover bytes
    // below. For 11 bytes, whole is 8, the tail goes to shifts 0, 8 and 16, and the top byte is
    // 11.
    quint64 last = quint64(bytes.size()) << kLengthShift;
    for (qsizetype i = 0; i < bytes.size() - whole; ++i)
        last |= quint64(static_cast<uchar>(at[i])) << (kWordBytes * i);
    return finished(state, last);
}

quint64 textDigest(QByteArrayView utf8) {
    return sipHash(kTextKey0, kTextKey1, utf8);
}

QString VersionId::toString() const {
    return QStringLiteral("%1").arg(value, VersionId::kDigits, kHexBase, QLatin1Char('0'));
}

std::optional<VersionId> VersionId::fromString(QStringView text) {
    // Exactly 16 digits of four bits fill the 64, so the sum below cannot overflow.
    if (text.size() != VersionId::kDigits)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
                          : c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * kHexBase + quint64(digit);
    }
    return VersionId{value};
}

ListDigest::ListDigest()
    : m_state(started(kListKey0, kListKey1)) {}

void ListDigest::add(quint64 textDigest) {
    // Equals sipHash() under the list key over the digests' little-endian bytes.
    compress(m_state, textDigest);
    ++m_words;
}

VersionId ListDigest::finish() const {
    // As SipHash ends a message of whole words: its length alone.
    return {finished(m_state, (m_words * kWordBytes) << kLengthShift)};
}

VersionId versionOf(const SnippetList &snippets) {
    ListDigest digest;
    for (qsizetype position = 0; position < snippets.size(); ++position)
        digest.add(textDigest(snippets.utf8(position)));
    return digest.finish();
}
