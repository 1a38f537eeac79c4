// Saves one of two long lists to the list file, again and again, taking
// turns, until it is killed. Prints one line after each complete save.

#include "storage/listfile.h"
#include "storage/listfilestate.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    const int count = QByteArray(argv[1]).toInt();
    const SnippetList lists[] = {QStringList(count, QStringLiteral("old snippet, long enough")),
                                 QStringList(count + 1, QStringLiteral("new snippet"))};
    // As the program does: each save replaces what the load, then the save
    // before it, stood for, and keeps the list's history.
    ListFileState file(listFilePath());
    file.load();
    for (unsigned turn = 0;; ++turn) {
        file.save(lists[turn % 2]);
        std::puts("saved");
        std::fflush(stdout);
    }
}
