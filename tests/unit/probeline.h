#pragma once

#include <cstdio>

// A line a probe process says to the test that runs it, at once: the test
// waits on it.
inline void say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}
