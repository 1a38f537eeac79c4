#pragma once

#include "app/application.h"

#include <QList>
#include <QPair>
#include <QString>

// Stands in for the modal error box while alive and records what it would show.
class ErrorRecorder {
public:
    QList<QPair<QString, QString>> shown;

private:
    const Application::ErrorPresenter::Override m_recorder{
        Application::errorPresenter(), [this](const QString &title, const QString &text) {
            shown.append({title, text});
        }};
};
