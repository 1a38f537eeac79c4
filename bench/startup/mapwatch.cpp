// mapwatch TITLE COMMAND [ARGS...]
//
// Starts COMMAND and reports, on one line, the milliseconds from its exec to
// the mapping of its first window whose name contains TITLE, and the resident
// memory (kB) of the process once that window has been shown for a moment.
// Then it ends the process. It watches the X server's own notifications, so
// it measures the program, not a polling interval. MAPWATCH_TIMEOUT (seconds)
// gives a program that runs under valgrind the time it needs.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr long kDefaultTimeoutS = 20;
constexpr auto kSettle = std::chrono::milliseconds(500);

// The process that owns a window, which need not be the one started: a
// client may hand the work to a server process it forks or finds.
pid_t windowPid(xcb_connection_t *c, xcb_window_t w) {
    static const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return -1;
    auto cookie = xcb_get_property(c, 0, w, atom->atom, XCB_ATOM_CARDINAL, 0, 1);
    std::free(atom);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    pid_t pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

std::string windowName(xcb_connection_t *c, xcb_window_t w) {
    for (const char *atomName : {"_NET_WM_NAME", "WM_NAME"}) {
        auto atomCookie =
            xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, atomCookie, nullptr);
        if (!atom)
            continue;
        auto cookie = xcb_get_property(c, 0, w, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        std::free(atom);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
        if (!reply)
            continue;
        std::string name(static_cast<const char *>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!name.empty())
            return name;
    }
    return {};
}

bool isViewable(xcb_connection_t *c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
}

// Whether a process still runs; a zombie no longer counts.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}
} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mapwatch TITLE COMMAND [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwatch: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(c);

    const char *timeoutText = std::getenv("MAPWATCH_TIMEOUT");
    const long timeoutS = timeoutText ? std::strtol(timeoutText, nullptr, 10) : kDefaultTimeoutS;
    const auto timeout = std::chrono::seconds(timeoutS > 0 ? timeoutS : kDefaultTimeoutS);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // A forked server must not hold our caller's output pipe open.
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        std::perror("mapwatch: exec");
        _exit(127);
    }

    long elapsedMs = -1;
    xcb_window_t shown = XCB_WINDOW_NONE;
    while (elapsedMs < 0 && Clock::now() - start < timeout) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_create_notify_event_t *>(event)->window;
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
            // It may have been mapped before the selection took effect.
            if (isViewable(c, w) && windowName(c, w).find(title) != std::string::npos) {
                shown = w;
                elapsedMs =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                        .count();
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            if (windowName(c, w).find(title) != std::string::npos) {
                shown = w;
                elapsedMs =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                        .count();
            }
        }
        std::free(event);
    }

    long rss = -1;
    pid_t owner = -1;
    if (elapsedMs >= 0) {
        std::this_thread::sleep_for(kSettle);
        owner = windowPid(c, shown);
        rss = residentKb(owner > 0 ? owner : child);
    }
    if (owner > 0 && owner != child) {
        // The next run must find no server left to hand its work to.
        kill(owner, SIGTERM);
        for (int i = 0; i < 100 && running(owner); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (running(owner))
            kill(owner, SIGKILL);
    }
    kill(child, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    xcb_disconnect(c);
    if (elapsedMs < 0) {
        std::fprintf(stderr, "mapwatch: no window named '%s' was mapped\n", title.c_str());
        return 1;
    }
    std::printf("%ld %ld\n", elapsedMs, rss);
    return 0;
}
