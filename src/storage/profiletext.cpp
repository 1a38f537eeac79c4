/*
 * Turns the bytes of an INI file into text and back, and reads and writes single values by the
 * profile rules. Decoding picks the encoding from the first two bytes; an 8-bit file is then tried
 * as strict UTF-8, with Windows-1252 as the fallback for single lines. profileValue() strips
 * blanks and quotes, while changedByReading() predicts when it would do so and thereby tells
 * profileValueText() when to add quotes, so these rules must change together. No state is kept
 * between calls.
 */
#include "storage/profiletext.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace {
constexpr QChar kDoubleQuote(u'"');
constexpr QChar kSingleQuote(u'\'');
constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LittleEndianMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BigEndianMark("\xFE\xFF");
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it
// leaves undefined map to the control characters of the same number, as
// Windows itself maps them.
constexpr uchar kFirstDiffering = 0x80;
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        // The table is indexed from 0x80: byte 0x80 takes entry 0 (0x20AC) and 0x9F takes entry 31
        // (0x0178). Other bytes, such as 0xE9, already equal their Unicode number.
        const bool differing = byte >= kFirstDiffering && byte - kFirstDiffering < 32;
        *out++ = differing ? QChar(kWindows1252High[byte - kFirstDiffering]) : QChar(byte);
    }
    return text;
}

constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr quint64 kMaxHex = 0xFFFFFFFFu;
constexpr quint64 kMaxPositive = 2147483647u;
// One more than the positive limit, since a 32-bit integer reaches down to -2147483648.
constexpr quint64 kMaxNegative = 2147483648u;

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + kDecimalBase;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + kDecimalBase;
    // Letters count from 10 up, so in base 10 this test turns them away as it does characters that
    // are no digit.
    return value < base ? value : -1;
}
} // namespace

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    // Stateless makes a sequence cut off at the end an error, where a decoder with state would
    // hold its bytes back for the next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a proxy that does its work when converted to QString. With auto here,
    // hasError() would be asked before anything was decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

bool startsWithByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith(kUtf8ByteOrderMark);
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
    return startsWithByteOrderMark(bytes) ? bytes.sliced(kUtf8ByteOrderMark.size()) : bytes;
}

ProfileEncoding profileEncoding(QByteArrayView bytes) {
    // Neither FF nor FE occurs in valid UTF-8, so these marks cannot be mistaken for the start of
    // a UTF-8 file.
    if (bytes.startsWith(kUtf16LittleEndianMark))
        return ProfileEncoding::Utf16LittleEndian;
    if (bytes.startsWith(kUtf16BigEndianMark))
        return ProfileEncoding::Utf16BigEndian;
    return ProfileEncoding::EightBit;
}

namespace {
QStringConverter::Encoding utf16(ProfileEncoding encoding) {
    // Callers must rule out EightBit first, for it would come out as big-endian.
    return encoding == ProfileEncoding::Utf16LittleEndian ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE;
}

// Every UTF-16 code unit as it stands, a lone surrogate too, so that a line
// the program does not change is written back as it was.
QString decodeUtf16(QByteArrayView bytes, ProfileEncoding encoding) {
    // The caller has already cut off the file's mark. ConvertInitialBom keeps a further U+FEFF as
    // a character, where the decoder would otherwise drop it.
    QStringDecoder decoder(utf16(encoding), QStringDecoder::Flag::Stateless |
                                                QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString decodeEightBit(QByteArrayView bytes) {
    // decodeUtf8() drops the mark as well, but a first line that falls back to Windows-1252 would
    // show its three bytes as characters.
    bytes = withoutByteOrderMark(bytes);
    if (std::optional<QString> text = decodeUtf8(bytes))
        return *std::move(text);
    // One line pasted in from a Windows editor must not turn the rest of a
    // UTF-8 file into Windows-1252: each line is read in its own encoding.
    // A line feed and a carriage return are the same bytes in both, and never
    // part of a UTF-8 sequence.
    QString text;
    // Enough for the whole text: neither encoding yields more UTF-16 units than it has bytes.
    text.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        const auto lineEnd = std::find_if(bytes.begin(), bytes.end(), [](char c) {
            return c == kLineFeed || c == kCarriageReturn;
        });
        // The line keeps its end character, so no break is lost, and each round takes at least one
        // byte. "a\r\nb" is cut into "a\r", "\n" and "b"; a last line without a break runs to the
        // end.
        const QByteArrayView line =
            bytes.first(lineEnd == bytes.end() ? bytes.size() : lineEnd - bytes.begin() + 1);
        const std::optional<QString> utf8 = decodeUtf8(line);
        text += utf8 ? *utf8 : decodeWindows1252(line);
        bytes = bytes.sliced(line.size());
    }
    return text;
}
} // namespace

std::optional<QString> decodeProfileText(QByteArrayView bytes) {
    const ProfileEncoding encoding = profileEncoding(bytes);
    if (encoding == ProfileEncoding::EightBit)
        return decodeEightBit(bytes);
    constexpr qsizetype kUnit = 2;
    // The mark is itself two bytes long, so an odd total means that the text after it ends in half
    // a unit.
    if (bytes.size() % kUnit != 0)
        return std::nullopt;
    return decodeUtf16(bytes.sliced(kUnit), encoding);
}

QByteArray encodeProfileText(const QString &text, ProfileEncoding encoding) {
    if (encoding == ProfileEncoding::EightBit)
        return text.toUtf8();
    // Without the WriteBom flag the encoder writes no mark, so it is put in front by hand below.
    // Empty text still gives the two bytes of the mark.
    QStringEncoder encoder(utf16(encoding), QStringEncoder::Flag::Stateless);
    const QByteArrayView mark = encoding == ProfileEncoding::Utf16LittleEndian
                                    ? kUtf16LittleEndianMark
                                    : kUtf16BigEndianMark;
    return mark.toByteArray() + QByteArray(encoder.encode(text));
}

bool isBlankOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

namespace {
template <typename View> View withoutBlanksAtEnds(View text) {
    const auto blank = [&text](qsizetype i) {
        return isBlankOrTab(QChar(text[i]));
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Where all is blank, begin reaches end here, the second loop does not run and the result is
    // empty. The view returned points into the caller's text.
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return text.sliced(begin, end - begin);
}
} // namespace

QStringView trimBlanks(QStringView text) {
    return withoutBlanksAtEnds(text);
}

QByteArrayView trimBlanks(QByteArrayView bytes) {
    return withoutBlanksAtEnds(bytes);
}

QString profileValue(QStringView raw) {
    QStringView value = trimBlanks(raw);
    // The length test keeps a lone quote from pairing with itself, which would ask for a slice of
    // length -1. Blanks inside the quotes stay, and just one pair goes: ""a"" becomes "a".
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == kDoubleQuote || value.front() == kSingleQuote))
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

namespace {
// Reading would change a value with blanks or tabs at an end, or a pair of
// equal quotes around it. All of these are ASCII, so a value's UTF-8 bytes
// answer as its characters do.
bool changedByReading(QChar first, QChar last, qsizetype length) {
    return length > 0 &&
           (isBlankOrTab(first) || isBlankOrTab(last) ||
            (length >= 2 && first == last && (first == kDoubleQuote || first == kSingleQuote)));
}

bool changedByReading(QStringView line) {
    // front() and back() need at least one character, so the empty case is settled before they are
    // called.
    return !line.isEmpty() && changedByReading(line.front(), line.back(), line.size());
}
} // namespace

bool writtenAsItStands(QStringView value) {
    // Line breaks are tested apart from the reading rules, because profileValueText() turns them
    // into blanks.
    return !value.contains(u'\n') && !value.contains(u'\r') && !changedByReading(value);
}

bool writtenAsItStands(QByteArrayView utf8) {
    return utf8.isEmpty() ||
           (!utf8.contains('\n') && !utf8.contains('\r') &&
            !changedByReading(QChar(static_cast<uchar>(utf8.front())),
                              QChar(static_cast<uchar>(utf8.back())), utf8.size()));
}

QString profileValueText(const QString &value) {
    QString line = value;
    if (line.contains(u'\n') || line.contains(u'\r')) {
        // The pair goes first; replaced one by one, its two characters would leave two blanks.
        line.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
        line.replace(u'\n', u' ');
        line.replace(u'\r', u' ');
    }
    // Tested after the breaks are replaced, since that can put a blank at an end: "a\n" becomes "a
    // " and so needs the quotes. A value already in quotes gets a second pair, of which reading
    // takes off the outer one.
    return changedByReading(line) ? kDoubleQuote + line + kDoubleQuote : line;
}

std::optional<qint32> profileInteger(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlankOrTab(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = kDecimalBase;
    if (i < n && text[i] == u'$') {
        base = kHexBase;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = kHexBase;
        i += 2;
    }
    // Nothing is left after the sign or prefix: "", "-", "$" and "0x" all end here.
    if (i == n)
        return std::nullopt;

    // Hexadecimal covers all 32 bits and wraps into the sign, as "$FFFFFFFF" is -1.
    const quint64 limit = base == kHexBase ? kMaxHex : (negative ? kMaxNegative : kMaxPositive);
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * static_cast<quint64>(base) + static_cast<quint64>(digit);
        // Testing after each digit keeps magnitude below 2^36 before it is turned away, so however
        // many digits follow, the 64-bit product cannot overflow.
        if (magnitude > limit)
            return std::nullopt;
    }
    // The sign is applied in unsigned arithmetic, where wrapping is defined: for -2147483648, 0 -
    // 0x80000000 is 0x80000000 again, the bits of the lowest qint32. Negating a qint32 would
    // overflow there.
    auto bits = static_cast<quint32>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<qint32>(bits);
}
