#pragma once

#include "help/urllabel.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop while alive: records each address a link label
// hands over and answers with the next of `answers` (true once they run out).
struct StubOpener {
    QList<QUrl> opened;
    QList<bool> answers;

private:
    const UrlLabel::Opener::Override m_stub{UrlLabel::opener(), [this](const QUrl &url) {
                                                opened << url;
                                                return answers.isEmpty() ? true
                                                                         : answers.takeFirst();
                                            }};
};
