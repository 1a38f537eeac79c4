/*
 * Saves the list when the program must end, falls back to a rescue file, and turns the result into
 * a line on stderr and an exit code. saveBeforeEnd() runs the steps: saveOrRescue() fills an
 * EndingSave, which endingReport() and endingExitCode() then only read. Exceptions from either
 * attempt are caught and kept as text, so a failed save still reaches the report and the exit
 * code.
 */
#include "lifecycle/endingsave.h"

#include "common/apperror.h"
#include "common/programend.h"
#include "storage/listfilestate.h"
#include "storage/rescuefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <utility>

namespace {
// The error's own message, whatever was thrown.
QString messageOf(std::exception_ptr error) {
    // Rethrowing recovers the type of the stored exception, so that the handlers can pick the
    // matching message.
    try {
        std::rethrow_exception(std::move(error));
    } catch (const AppError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("EndingSave", "Unknown error");
    }
}

QString programName() {
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.isEmpty() ? QCoreApplication::applicationName()
                               : QFileInfo(arguments.first()).fileName();
}
} // namespace

EndingSave saveOrRescue(const std::function<void()> &save, const std::function<QString()> &rescue) {
    EndingSave outcome;
    try {
        save();
        outcome.saved = true;
        return outcome;
    } catch (...) {
        outcome.failure = messageOf(std::current_exception());
    }
    try {
        outcome.rescueFile = rescue();
    } catch (...) {
        outcome.rescueFailure = messageOf(std::current_exception());
    }
    return outcome;
}

QString endingReport(const QString &programName, const EndingSave &outcome) {
    if (outcome.saved)
        return QString();
    QString line;
    // Both rescue fields empty after a failed save means the rescue had nothing to write.
    if (!outcome.rescueFile.isEmpty()) {
        // The values go in through one arg() call, so a "%1" inside an error message or file name
        // is not substituted again.
        line = QCoreApplication::translate("EndingSave", "%1: %2; the list was kept in %3")
                   .arg(programName, outcome.failure, outcome.rescueFile);
    } else if (!outcome.rescueFailure.isEmpty()) {
        line = QCoreApplication::translate("EndingSave",
                                           "%1: %2; the list could not be kept either: %3")
                   .arg(programName, outcome.failure, outcome.rescueFailure);
    } else {
        line = QCoreApplication::translate("EndingSave", "%1: %2; the list was empty")
                   .arg(programName, outcome.failure);
    }
    // One line, whatever the messages hold.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Added after the replacement, which would otherwise turn it into a space.
    return line + QLatin1Char('\n');
}

int endingExitCode(const EndingSave &outcome) {
    return outcome.saved ? kExitSaved : kExitNotSaved;
}

int saveBeforeEnd(ListFileState &listFile, const SnippetList &lines) {
    // Runs only once the save has failed; its empty name makes endingReport() say the list was
    // empty.
    const auto rescue = [&] {
        return lines.isEmpty() ? QString()
                               : writeRescueFile(lines, listFile.fileName(), listFile.positions(),
                                                 QDateTime::currentDateTime());
    };
    const EndingSave outcome = saveOrRescue([&] { listFile.save(lines); }, rescue);
    const QString report = endingReport(programName(), outcome);
    if (!report.isEmpty()) {
        std::fputs(report.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    return endingExitCode(outcome);
}
