#pragma once

#include "help/urllabel.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop while alive: records each address a link label
// hands over and answers with the next of `answers` (true once they run out).
struct StubOpener {
    QList<QUrl> opened;
    QList<bool> answers;

    StubOpener() {
        UrlLabel::setOpener([this](const QUrl &url) {
            opened << url;
            return answers.isEmpty() ? true : answers.takeFirst();
        });
    }
    ~StubOpener() { UrlLabel::setOpener(nullptr); }
    StubOpener(const StubOpener &) = delete;
    StubOpener &operator=(const StubOpener &) = delete;
};
