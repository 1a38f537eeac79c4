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
void check(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    IniFile ini(QString(), bytes);
    QStringList snippets = readsnippets(ini);
    if (const std::optional<QStringList> direct = readsnippetsdirect(bytes))
        check(*direct == snippets);
    // Memory stays bounded by the file, or by a count a person could keep,
    // whatever the count says.
    check(snippets.size() <= std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord) + 1);

    // The input itself, as one snippet that no line break can split.
    QString awkward = decodeprofiletext(bytes);
    awkward.replace(u'\r', u' ').replace(u'\n', u' ');
    snippets.append(awkward);
    writesnippets(ini, snippets);
    const QByteArray saved = ini.content();
    if (const std::optional<QByteArray> direct = savedbytesdirect(bytes, snippets))
        check(*direct == saved);

    const IniFile reread(QString(), saved);
    check(readsnippets(reread) == snippets);
    check(parsesnippets(saved) == snippets);
    // Once saved, a file reads and writes back byte for byte.
    const QByteArray again = reread.content();
    check(IniFile(QString(), again).content() == again);
    return 0;
}
