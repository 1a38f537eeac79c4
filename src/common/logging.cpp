/*
 * Defines both categories; QtWarningMsg keeps synclog's debug and info messages off by default.
 */
#include "common/logging.h"

Q_LOGGING_CATEGORY(quillnestlog, "quillnest")
Q_LOGGING_CATEGORY(synclog, "quillnest.sync", QtWarningMsg)
