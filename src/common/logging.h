#pragma once

#include <QLoggingCategory>

// The category of the program's own warnings, "quillnest": they can be
// told apart from Qt's, and turned off with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(quillnestlog)

// How each version of the list that arrives from elsewhere was merged, for
// whoever must find out why a line stayed or went: off unless
// QT_LOGGING_RULES="quillnest.sync.debug=true".
Q_DECLARE_LOGGING_CATEGORY(synclog)
