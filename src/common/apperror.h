#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

// The one error type that event handlers throw. Handlers never show a message
// themselves: whatever they throw ends in the application's standard error box.
class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
