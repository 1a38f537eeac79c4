#pragma once

#include <QString>

// The About box's two lines of system information.
struct SystemInfo {
    QString memory;   // the memory available
    QString platform; // the operating system and the processor
};

// Reads the figures afresh at each call; the paths are parameters so that
// a test can feed its own files.
SystemInfo systemInformation(const QString &meminfoPath = QStringLiteral("/proc/meminfo"),
                             const QString &cpuinfoPath = QStringLiteral("/proc/cpuinfo"));
