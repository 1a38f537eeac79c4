#pragma once

#include "common/seam.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <utility>

inline constexpr char kApplicationTitle[] = "Quillnest";
inline constexpr char kApplicationVersion[] = QUILLNEST_VERSION;

// The application object. It owns the program's one standard error box: every
// event handler runs through guard(), so an error it throws ends that handler
// (and whatever called it) and is reported here, after which the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    // Returns whether the handler ran to its end.
    template <typename Handler> static bool guard(Handler &&handler) noexcept {
        try {
            std::forward<Handler>(handler)();
            return true;
        } catch (...) {
            reportCurrentException();
            return false;
        }
    }

    // The message as the error box shows it: a full stop is added when the
    // last character sorts after ".".
    static QString errorBoxText(const QString &message);

    // What shows the box: the modal box itself, or a test's recorder.
    using ErrorPresenter = Seam<void(const QString &title, const QString &text)>;
    static ErrorPresenter &errorPresenter();

    // Last line of defence for errors thrown from event code that bypassed guard().
    bool notify(QObject *receiver, QEvent *event) override;

private:
    static void reportCurrentException() noexcept;
    static void showErrorBox(const QString &message);
};
