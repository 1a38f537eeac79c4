#include "app/application.h"

#include "app/qttranslations.h"
#include "common/apperror.h"
#include "common/deferredextensionstyle.h"
#include "common/logging.h"
#include "common/modalbox.h"

#include <QMessageBox>
#include <cerrno>
#include <csignal>
#include <cstring>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv) {
    // The name, not the display name: Qt would append a display name to every
    // window title, and the main window's caption must read exactly as designed.
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    setDesktopFileName(QStringLiteral(QUILLNEST_APP_ID));
    loadQtTranslations(this, QLocale::system());
    // Before any widget: a menu bar asks for its icons when it is made.
    setStyle(new DeferredExtensionStyle(style()));

    // The program lives on in the tray: neither hiding the main window nor
    // closing a dialog while it is hidden may end it.
    setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);

    // Under a limit on file sizes (ulimit -f, some sandboxes) a save that
    // grows past it would get SIGXFSZ and kill the program, the list
    // unsaved. Ignored, the write fails with EFBIG like a full disk, and the
    // failed save is shown and can be tried again.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGXFSZ, &ignore, nullptr) == -1)
        qCWarning(quillnestlog, "sigaction(SIGXFSZ) failed: %s", std::strerror(errno));
}

QString Application::errorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

Application::ErrorPresenter &Application::errorPresenter() {
    static ErrorPresenter seam([](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, nullptr,
                        modalBoxFlags());
        keepModalBoxInSight(&box);
        box.exec();
    });
    return seam;
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

void Application::reportCurrentException() noexcept {
    try {
        throw;
    } catch (const AppError &e) {
        showErrorBox(e.message());
    } catch (const std::exception &e) {
        showErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showErrorBox(tr("Unknown error"));
    }
}

void Application::showErrorBox(const QString &message) {
    errorPresenter()(QString::fromLatin1(kApplicationTitle), errorBoxText(message));
}
