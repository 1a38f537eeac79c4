/*
 * Logs each distinct line once per object, matched by exact text.
 */
#include "storage/oncesaid.h"

#include "common/logging.h"

bool OnceSaid::say(const QString &line) {
    if (m_said.contains(line))
        return false;
    m_said.insert(line);
    qCWarning(quillnestlog, "%s", qPrintable(line));
    return true;
}
