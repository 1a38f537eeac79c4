// pastetarget: the window quillnest --paste types into, and the user who
// asks it to. A focused line edit runs the command ROUNDS times; each time,
// once the menu has the keyboard, it walks to the first snippet as a person
// would (Down Down Right), lets the menu settle, presses Return through
// XTEST and takes the time until the field holds EXPECTED. Prints one line
// per round: the milliseconds from the Return to the text in the field.
//
//   pastetarget QUILLNEST ROUNDS EXPECTED
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {
// Debian's keycodes for the keys the walk presses (evdev, any layout).
constexpr xcb_keycode_t kDown = 116;
constexpr xcb_keycode_t kRight = 114;
constexpr xcb_keycode_t kReturn = 36;
constexpr int kPollMs = 5;
// Long enough for the submenu to open on any machine; not measured.
constexpr int kSettleMs = 300;
constexpr int kRoundPatienceMs = 5000;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

bool keyboardGrabbed(xcb_connection_t *c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_server(c);
    const auto cookie =
        xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    std::unique_ptr<xcb_grab_keyboard_reply_t, FreeDeleter> reply(
        xcb_grab_keyboard_reply(c, cookie, nullptr));
    return reply && reply->status != XCB_GRAB_STATUS_SUCCESS;
}

void tap(xcb_connection_t *c, xcb_keycode_t key) {
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(c);
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: pastetarget QUILLNEST ROUNDS EXPECTED\n", stderr);
        return 2;
    }
    const QString quillnest = QString::fromLocal8Bit(argv[1]);
    int rounds = QString::fromLocal8Bit(argv[2]).toInt();
    const QString expected = QString::fromLocal8Bit(argv[3]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("paste target"));
    field.show();
    field.activateWindow();

    QElapsedTimer sinceReturn;
    QTimer poll;
    QTimer patience;
    patience.setSingleShot(true);
    poll.setInterval(kPollMs);
    int status = 0;

    const auto round = [&] {
        field.clear();
        QProcess::execute(quillnest, {QStringLiteral("--paste")});
        poll.start();
        patience.start(kRoundPatienceMs);
    };
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!keyboardGrabbed(c))
            return;
        poll.stop();
        tap(c, kDown);
        tap(c, kDown);
        tap(c, kRight);
        QTimer::singleShot(kSettleMs, &app, [&] {
            sinceReturn.start();
            tap(c, kReturn);
        });
    });
    QObject::connect(&field, &QLineEdit::textChanged, &app, [&](const QString &text) {
        if (text != expected)
            return;
        patience.stop();
        std::printf("%.1f\n", double(sinceReturn.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        if (--rounds > 0)
            QTimer::singleShot(0, &app, round);
        else
            QApplication::quit();
    });
    QObject::connect(&patience, &QTimer::timeout, &app, [&] {
        std::fprintf(stderr, "pastetarget: no text in the field within %d ms\n", kRoundPatienceMs);
        status = 1;
        QApplication::quit();
    });
    // The window needs the focus before the first command looks for it.
    QTimer::singleShot(0, &app, [&] { QTimer::singleShot(kSettleMs, &app, round); });
    const int exitCode = app.exec();
    xcb_disconnect(c);
    return status ? status : exitCode;
}
