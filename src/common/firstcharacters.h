#pragma once

#include <QString>
#include <QStringView>

// Characters here are code points, so a cut never splits a surrogate pair.

// The first `count` characters of a text, or all of it.
QString firstCharacters(const QString &text, qsizetype count);

// Whether the text holds more than `count` characters.
bool longerThan(QStringView text, qsizetype count);
