// libFuzzer target for the list file reader: any bytes must load without a
// crash, a hang or unbounded memory, and a save of what loaded must read back
// as the same list.

#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/profiletext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    IniFile ini(QString(), bytes);
    QStringList snippets = readSnippets(ini);
    // Memory stays bounded by the file, or by a count a person could keep,
    // whatever the count says.
    check(snippets.size() <= std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord) + 1);

    // The input itself, as one snippet that no line break can split.
    QString awkward = decodeProfileText(bytes);
    awkward.replace(u'\r', u' ').replace(u'\n', u' ');
    snippets.append(awkward);
    writeSnippets(ini, snippets);
    const QByteArray saved = ini.content();

    const IniFile reread(QString(), saved);
    check(readSnippets(reread) == snippets);
    // Once saved, a file reads and writes back byte for byte.
    const QByteArray again = reread.content();
    check(IniFile(QString(), again).content() == again);
    return 0;
}
