#include "snippets/clipboardhandover.h"

#include "snippets/clipboardkeeper.h"
#include "snippets/x11clipboardowners.h"

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

extern char **environ;

namespace {
// The program's own binary, even when its file has gone since the start.
constexpr char kOwnBinary[] = "/proc/self/exe";
constexpr char kNullDevice[] = "/dev/null";
constexpr int kFirstInheritedFd = STDERR_FILENO + 1;
// How long the end waits for the keeper to take the clipboard over
// (kHandOverPatienceMs). Within it the clipboard never stands empty; past it
// (a huge text, a slow machine) the keeper still takes it, if nobody else
// has, once ready, and serves it: the pipe it reports on is closed by then.

// Puts the text into an anonymous memory file: the keeper reads it as its
// standard input whenever it is ready, and no write of ours waits on it
// the way a full pipe would.
int textFile(const QByteArray &text) {
    const int fd = memfd_create("quillnest-clipboard", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.constData() + written, size_t(text.size() - written));
        if (n < 0) {
            close(fd);
            return -1;
        }
        written += n;
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class SpawnSettings {
public:
    SpawnSettings() {
        m_ready = posix_spawn_file_actions_init(&m_actions) == 0;
        m_ready = posix_spawnattr_init(&m_attributes) == 0 && m_ready;
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    // The keeper: its own session (no terminal's hang-up reaches it), the
    // text as standard input, the pipe it reports on as standard output, no
    // other output, none of our other files (the instance lock among them),
    // plain signal handling.
    bool prepare(int textFd, int reportFd) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        return m_ready && posix_spawn_file_actions_adddup2(&m_actions, textFd, STDIN_FILENO) == 0 &&
               posix_spawn_file_actions_adddup2(&m_actions, reportFd, STDOUT_FILENO) == 0 &&
               posix_spawn_file_actions_addopen(&m_actions, STDERR_FILENO, kNullDevice, O_WRONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&m_actions, kFirstInheritedFd) == 0 &&
               posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               posix_spawnattr_setsigdefault(&m_attributes, &all) == 0 &&
               posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                           POSIX_SPAWN_SETSIGDEF) == 0;
    }
    const posix_spawn_file_actions_t *actions() const { return &m_actions; }
    const posix_spawnattr_t *attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    bool m_ready = false;
};

// Waits until the keeper reports, ends, or runs out of patience.
void awaitReport(int reportFd) {
    pollfd report{reportFd, POLLIN, 0};
    int ready = 0;
    do
        ready = poll(&report, 1, handOverPatience()());
    while (ready < 0 && errno == EINTR);
}

bool startKeeper(const QByteArray &text, quint32 from) {
    const int fd = textFile(text);
    if (fd < 0)
        return false;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    SpawnSettings settings;
    const QByteArray name = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray window = QByteArray::number(from);
    char *argv[] = {const_cast<char *>(name.constData()),
                    const_cast<char *>(kClipboardKeeperArgument),
                    const_cast<char *>(window.constData()), nullptr};
    bool started = settings.prepare(fd, report[1]);
    if (started) {
        pid_t pid = 0;
        // By its file name, so that process lists name it as ours; by the
        // link when that file is gone.
        started = posix_spawn(&pid, name.constData(), settings.actions(), settings.attributes(),
                              argv, environ) == 0 ||
                  posix_spawn(&pid, kOwnBinary, settings.actions(), settings.attributes(), argv,
                              environ) == 0;
    }
    close(fd);
    close(report[1]);
    if (started)
        awaitReport(report[0]);
    close(report[0]);
    return started;
}
} // namespace

HandOverPatience &handOverPatience() {
    static HandOverPatience seam([] { return kHandOverPatienceMs; });
    return seam;
}

bool keepClipboardAfterExit() {
    const std::optional<X11ClipboardOwners> owners = x11ClipboardOwners();
    if (!owners || !owners->ours || owners->manager)
        return false;
    // Ours, so this reads what we put there, not another program's data.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return startKeeper((data != nullptr ? data->text() : QString()).toUtf8(), owners->window);
}
