#pragma once

#include <QString>

// Whether a save may replace the list file. A save replaces the whole file.
// After a load that could not read it, the file holds a list the user has
// never seen, and a save would put the list on screen in its place: until a
// load succeeds, no save may replace that file.
class SaveGate {
public:
    // How the last load ended.
    void noteLoad(bool read) { m_lastLoadRead = read; }
    // Throws AppError "Unable to write to <file>: ..." while the last load
    // could not read the file and a file still stands at that path.
    void check(const QString &fileName) const;

private:
    bool m_lastLoadRead = true;
};
