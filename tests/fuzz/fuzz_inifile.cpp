// libFuzzer target for the list file reader: any bytes must load without a
// crash, a hang or unbounded memory, every key within the count must load,
// and a save of what loaded must read back as the same list while keeping
// every key of "text" the load did not take. The direct reader and writer
// must give what the INI layer gives wherever they give anything, and the
// same text must read alike in UTF-16 and with carriage returns alone for
// line ends.

#include "common/apperror.h"
#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/listreader.h"
#include "storage/listrecord.h"
#include "storage/listwriter.h"
#include "storage/profiletext.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kLongestChunk = 7;
constexpr int kTakenPicks = 5;
const QString kCount = QStringLiteral("numlines");
const QString kText = QStringLiteral("text");

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The input's lines as the values of a file in the shape saves write, so
// that every input reaches the direct reader's reading of values, and not
// only the rare one that has the shape itself.
QByteArray asCommonFile(QByteArrayView bytes) {
    const QList<QByteArray> lines = bytes.toByteArray().split('\n');
    QByteArray file = "[numlines]\nvalue=" + QByteArray::number(lines.size() - 1) + "\n[text]\n";
    for (qsizetype i = 0; i < lines.size(); ++i)
        file += QByteArray::number(i) + '=' + lines.at(i) + '\n';
    return file;
}

// Memory stays bounded by the file, or by a count a person could keep,
// whatever the count says; and every key within the count loads.
void checkLoad(const IniFile &ini, const std::optional<SnippetList> &snippets) {
    const qint32 count = ini.ReadInteger(kCount, QStringLiteral("value"), 0);
    QSet<qint32> keyed;
    for (const QString &key : ini.ReadSection(kText)) {
        if (const std::optional<qint32> position = positionOf(key); position && *position <= count)
            keyed.insert(*position);
    }
    if (!snippets) {
        // Too many empty snippets between the keys to hold.
        check(!keyed.isEmpty());
        const qint32 last = *std::max_element(keyed.cbegin(), keyed.cend());
        check(qsizetype(last) + 1 - keyed.size() > kMostEmptySnippets);
        return;
    }
    for (const qint32 position : keyed)
        check(position < snippets->size());
    check(snippets->size() <= std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord) + 1 ||
          snippets->size() - keyed.size() <= kMostEmptySnippets);
}

// A save keeps, after the new list's keys, every key of "text" but the
// first of each taken position.
void checkSave(const IniFile &before, const QByteArray &saved, const SnippetList &snippets,
               qsizetype taken) {
    QStringList expected;
    for (qsizetype position = 0; position < snippets.size(); ++position)
        expected.append(QString::number(position));
    QSet<QString> read;
    for (const QString &key : before.ReadSection(kText)) {
        const std::optional<qint32> position = positionOf(key);
        if (position && *position < taken && !read.contains(key))
            read.insert(key);
        else
            expected.append(key);
    }
    check(IniFile(QString(), saved).ReadSection(kText) == expected);
}

// Wherever the direct reader and writer answer, they answer as the INI layer,
// the record of the versions the list grew from among it.
void checkDirect(QByteArrayView file, const IniFile &ini, const SnippetList &saved, qsizetype taken,
                 const ListRecord *record) {
    const std::optional<SnippetList> direct = readSnippetsDirect(file);
    if (direct)
        check(direct == readSnippets(ini));
    // In chunks, as a load reads the file, cut where the file says.
    const qsizetype chunk =
        file.isEmpty() ? 1 : 1 + static_cast<uchar>(file.back()) % kLongestChunk;
    DirectListReader chunked;
    bool fed = true;
    for (qsizetype at = 0; at < file.size() && fed; at += chunk)
        fed = chunked.feed(file.sliced(at, std::min(chunk, file.size() - at)));
    check((fed ? chunked.finish() : std::nullopt) == direct);
    if (direct && fed)
        check(chunked.record() == readRecord(ini));
    DirectSavePlanner planner(taken);
    for (qsizetype at = 0; at < file.size(); at += chunk)
        planner.feed(file.sliced(at, std::min(chunk, file.size() - at)));
    const std::optional<DirectSave> plan = planner.finish();
    const std::optional<QByteArray> bytes = savedBytesDirect(file, saved, taken, record);
    check(plan.has_value() == bytes.has_value());
    if (bytes) {
        IniFile written = ini;
        writeSnippets(written, saved, taken, record);
        check(*bytes == written.content());
        QByteArray fromPlan;
        writeSaveDirect(
            *plan, saved, [record] { return record; },
            [&fromPlan](QByteArrayView piece) { fromPlan += piece; });
        check(fromPlan == *bytes);
    }
}

// A file's text, every character kept: a byte-order mark at its start too
// where the file is UTF-8.
QString textOf(const QByteArray &file) {
    if (profileEncoding(file) != ProfileEncoding::EightBit)
        return *decodeProfileText(file);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(file);
}

// The same text in UTF-16 reads as the same list, and a save over it writes
// the same text back in UTF-16.
void checkUtf16(const QString &text, ProfileEncoding encoding, const IniFile &ini,
                const SnippetList &saved, qsizetype taken) {
    const QByteArray file = encodeProfileText(text, encoding);
    IniFile wide(QString(), file);
    check(readSnippets(wide) == readSnippets(ini));
    check(!readSnippetsDirect(file) && !savedBytesDirect(file, saved, taken, nullptr));
    IniFile narrow = ini;
    writeSnippets(narrow, saved, taken, nullptr);
    writeSnippets(wide, saved, taken, nullptr);
    check(wide.content() == encodeProfileText(textOf(narrow.content()), encoding));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const std::optional<QString> text = decodeProfileText(bytes);
    if (!text) {
        // UTF-16 cut off inside a character: no way reads it, nor saves over it.
        check(!readSnippetsDirect(bytes) && !savedBytesDirect(bytes, {}, 0, nullptr));
        try {
            IniFile unread(QString(), bytes);
            check(false);
        } catch (const AppError &) {
        }
        return 0;
    }
    IniFile ini(QString(), bytes);
    const std::optional<SnippetList> loaded = readSnippets(ini);
    checkLoad(ini, loaded);
    // A list the count takes at its word is as long as it gets here: longer
    // ones, of keys far apart, are the benchmarks' to time.
    if (loaded && loaded->size() > kCountTakenAtItsWord + 1)
        return 0;
    // What a save over the file is told the list stands for: what it
    // loaded as, or what the input picks.
    const qsizetype taken = size % 2 == 0 && loaded
                                ? loaded->size()
                                : (size == 0 ? 0 : static_cast<uchar>(bytes.front()) % kTakenPicks);

    // The input itself, as one snippet that no line break can split.
    SnippetList snippets = loaded.value_or(SnippetList());
    QString awkward = *text;
    awkward.replace(u'\r', u' ').replace(u'\n', u' ');
    snippets.append(awkward);
    // A save writes the record of what it saved, a rescue none.
    const ListRecord record{versionOf(snippets),
                            VersionId{~size},
                            {{VersionId{size}}, {SaveMark{size, quint32(size), VersionId{size}}}}};
    const ListRecord *const written = size % 2 == 0 ? &record : nullptr;
    checkDirect(bytes, ini, snippets, taken, written);
    const QByteArray common = asCommonFile(bytes);
    checkDirect(common, IniFile(QString(), common), snippets, taken, written);
    if (profileEncoding(bytes) == ProfileEncoding::EightBit && !bytes.contains('\r')) {
        QByteArray returns = bytes.toByteArray();
        returns.replace('\n', '\r');
        const IniFile alike(QString(), returns);
        check(readSnippets(alike) == loaded);
        checkDirect(returns, alike, snippets, taken, written);
    }
    checkUtf16(*text,
               size % 3 == 0 ? ProfileEncoding::Utf16LittleEndian : ProfileEncoding::Utf16BigEndian,
               ini, snippets, taken);

    const IniFile before = ini;
    writeSnippets(ini, snippets, taken, &record);
    const QByteArray saved = ini.content();
    checkSave(before, saved, snippets, taken);

    const IniFile reread(QString(), saved);
    check(readSnippets(reread) == snippets);
    check(readRecord(reread) == (FileRecord{FileRecord::State::Read, record}));
    check(parseSnippets(saved) == snippets);
    // Once saved, a file reads and writes back byte for byte.
    const QByteArray again = reread.content();
    check(IniFile(QString(), again).content() == again);
    return 0;
}
