#pragma once

#include "help/systeminfo.h"

#include <QObject>
#include <QString>
#include <functional>

// The About box: a dialog built anew at each show, shown modally in the
// middle of the screen after the explode effect, and destroyed once closed.
class AboutBox : public QObject {
    Q_OBJECT

public:
    explicit AboutBox(QObject *parent);

    QString Appname;
    QString CaptionTitle;
    QString Version;
    QString Description;
    QString Jump;

    // Shows the dialog and returns once the user has closed it; always true.
    bool Execute();

    // Test seam: replaces where the system information comes from. Pass
    // nullptr to restore the real figures.
    using SystemInfoSource = std::function<SystemInfo()>;
    static void setSystemInfoSource(SystemInfoSource source);
};
