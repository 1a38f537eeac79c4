#pragma once

#include "app/application.h"

#include <QList>
#include <QPair>
#include <QString>

// Stands in for the modal error box while alive and records what it would show.
class ErrorRecorder {
public:
    ErrorRecorder() {
        Application::setErrorPresenter([this](const QString &title, const QString &text) {
            shown.append({title, text});
        });
    }
    ~ErrorRecorder() { Application::setErrorPresenter(nullptr); }
    ErrorRecorder(const ErrorRecorder &) = delete;
    ErrorRecorder &operator=(const ErrorRecorder &) = delete;

    QList<QPair<QString, QString>> shown;
};
