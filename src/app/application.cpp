#include "app/application.h"

#include "app/apperror.h"
#include "app/modalbox.h"
#include "app/qttranslations.h"
#include "tray/outsideend.h"

#include <QMessageBox>

namespace {
Application::ErrorPresenter &presenter() {
    static Application::ErrorPresenter instance;
    return instance;
}
} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv) {
    // The name, not the display name: Qt would append a display name to every
    // window title, and the main window's caption must read exactly as designed.
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    setDesktopFileName(QStringLiteral(QUILLNEST_APP_ID));
    loadqttranslations(this, QLocale::system());

    // The program lives on in the tray: neither hiding the main window nor
    // closing a dialog while it is hidden may end it.
    setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);
    watchoutsideend(this);
}

QString Application::errorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::setErrorPresenter(ErrorPresenter p) {
    presenter() = std::move(p);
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
    const QString title = QString::fromLatin1(kApplicationTitle);
    const QString text = errorBoxText(message);
    if (presenter()) {
        presenter()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, nullptr, modalboxflags());
    keepmodalboxinsight(&box);
    box.exec();
}
