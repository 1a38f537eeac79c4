// Saves one of two long lists to the list file, again and again, taking
// turns, until it is killed. Prints one line after each complete save.

#include "storage/inifile.h"
#include "storage/listfile.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    const int count = QByteArray(argv[1]).toInt();
    const QStringList lists[] = {QStringList(count, QStringLiteral("old snippet, long enough")),
                                 QStringList(count + 1, QStringLiteral("new snippet"))};
    for (unsigned turn = 0;; ++turn) {
        IniFile ini(listFilePath());
        writeSnippets(ini, lists[turn % 2]);
        ini.commit();
        std::puts("saved");
        std::fflush(stdout);
    }
}
