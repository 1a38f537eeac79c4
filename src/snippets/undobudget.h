#pragma once

#include <QStringView>
#include <QtGlobal>

// What a line edit's undo history has grown by since it was last emptied.
// Qt's line edit keeps one command for each character typed, pasted or
// deleted, and keeps every one until its text is set anew: 64 KiB pasted and
// deleted 500 times held a gigabyte that nothing gave back. Each change is
// charged what it added there, and the box empties its history once the
// charge passes the limit, so Ctrl+Z reaches back as far as the limit allows.
class UndoBudget {
public:
    // One command of Qt's history, and the commands that mark where a change
    // starts and what it had selected.
    static constexpr qsizetype kBytesPerCommand = 16;
    static constexpr qsizetype kMarkersPerChange = 2;
    static constexpr qsizetype kLimitBytes = qsizetype(32) * 1024 * 1024;
    static constexpr qsizetype kLimitCommands = kLimitBytes / kBytesPerCommand;

    explicit UndoBudget(qsizetype limitCommands = kLimitCommands)
        : m_limitCommands(limitCommands) {}

    // Charges the change from `before` to `after`, made while `selected`
    // characters of `before` were selected. True once the history is over the
    // limit.
    bool charge(QStringView before, QStringView after, qsizetype selected);
    void clear() { m_commands = 0; }

private:
    qsizetype m_limitCommands;
    qsizetype m_commands = 0;
};

// The commands Qt's line edit adds for the change: a character each that went
// out or came in, and the markers. Where the change replaced a selection, all
// of it went out, even where the new text starts or ends the same way.
qsizetype undoCommandsFor(QStringView before, QStringView after, qsizetype selected);
