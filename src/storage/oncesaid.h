#pragma once

#include <QSet>
#include <QString>

// Lines for stderr that are worth saying once: a condition that lasts (a
// history that cannot be written, a file changed by a program that keeps no
// record) would otherwise repeat at every look.
class OnceSaid {
public:
    // Says `line` unless it was said before; true where it says it.
    bool say(const QString &line);

private:
    QSet<QString> m_said;
};
