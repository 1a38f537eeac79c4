#pragma once

#include <QLoggingCategory>

// The category of the program's own warnings, "quillnest": they can be
// told apart from Qt's, and turned off with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(quillnestlog)
