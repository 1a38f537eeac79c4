// libFuzzer target for the list file reader: any bytes must load without a
// crash, a hang or unbounded memory, and a save of what loaded must read back
// as the same list. The direct reader and writer must give what the INI
// layer gives wherever they give anything.

#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/listreader.h"
#include "storage/listwriter.h"
#include "storage/profiletext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kLongestChunk = 7;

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

// Wherever the direct reader and writer answer, they answer as the INI layer.
void checkDirect(QByteArrayView file, const IniFile &ini, const SnippetList &saved) {
    const std::optional<SnippetList> direct = readSnippetsDirect(file);
    if (direct)
        check(*direct == readSnippets(ini));
    // In chunks, as a load reads the file, cut where the file says.
    const qsizetype chunk =
        file.isEmpty() ? 1 : 1 + static_cast<uchar>(file.back()) % kLongestChunk;
    DirectListReader chunked;
    bool fed = true;
    for (qsizetype at = 0; at < file.size() && fed; at += chunk)
        fed = chunked.feed(file.sliced(at, std::min(chunk, file.size() - at)));
    check((fed ? chunked.finish() : std::nullopt) == direct);
    DirectSavePlanner planner;
    for (qsizetype at = 0; at < file.size(); at += chunk)
        planner.feed(file.sliced(at, std::min(chunk, file.size() - at)));
    const std::optional<DirectSave> plan = planner.finish();
    const std::optional<QByteArray> bytes = savedBytesDirect(file, saved);
    check(plan.has_value() == bytes.has_value());
    if (bytes) {
        IniFile written = ini;
        writeSnippets(written, saved);
        check(*bytes == written.content());
        QByteArray fromPlan;
        writeSaveDirect(*plan, saved, [&fromPlan](QByteArrayView piece) { fromPlan += piece; });
        check(fromPlan == *bytes);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    IniFile ini(QString(), bytes);
    SnippetList snippets = readSnippets(ini);
    // Memory stays bounded by the file, or by a count a person could keep,
    // whatever the count says.
    check(snippets.size() <= std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord) + 1);

    // The input itself, as one snippet that no line break can split.
    QString awkward = decodeProfileText(bytes);
    awkward.replace(u'\r', u' ').replace(u'\n', u' ');
    snippets.append(awkward);
    checkDirect(bytes, ini, snippets);
    const QByteArray common = asCommonFile(bytes);
    checkDirect(common, IniFile(QString(), common), snippets);
    writeSnippets(ini, snippets);
    const QByteArray saved = ini.content();

    const IniFile reread(QString(), saved);
    check(readSnippets(reread) == snippets);
    check(parseSnippets(saved) == snippets);
    // Once saved, a file reads and writes back byte for byte.
    const QByteArray again = reread.content();
    check(IniFile(QString(), again).content() == again);
    return 0;
}
