#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

inline constexpr char kApplicationTitle[] = "Quillnest";
inline constexpr char kApplicationVersion[] = "1.0";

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

    // Test seam: replaces the modal box with a recorder. Pass nullptr to restore.
    using ErrorPresenter = std::function<void(const QString &title, const QString &text)>;
    static void setErrorPresenter(ErrorPresenter presenter);

    // Last line of defence for errors thrown from event code that bypassed guard().
    bool notify(QObject *receiver, QEvent *event) override;

private:
    static void reportCurrentException() noexcept;
    static void showErrorBox(const QString &message);
};
