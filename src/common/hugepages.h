#pragma once

#include <QtGlobal>

// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes)
// with huge pages. A long list's buffers are faulted in a 4 KiB page at a
// time otherwise, and where page faults are dear (virtual machines) that was
// most of what loading a million snippets cost. Only advice: where the
// kernel has no huge pages, or says no, nothing changes.
void adviseHugePages(void *data, qsizetype bytes);
