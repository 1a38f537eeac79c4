/*
 * Rounds a buffer's bounds inward to whole 2 MiB pages and advises the kernel on that range, on
 * Linux only.
 */
#include "common/hugepages.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
} // namespace

void adviseHugePages(void *data, qsizetype bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (bytes < qsizetype(kHugePage))
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, leaving neighbouring memory out: 3 MiB from address 1
    // MiB gives 2 to 4 MiB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(bytes)) & ~(kHugePage - 1);
    if (end > first) {
        // Advice only: a refusal leaves ordinary pages, which work the same.
        (void)madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
    }
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
