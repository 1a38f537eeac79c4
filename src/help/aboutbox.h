#pragma once

#include "help/systeminfo.h"

#include "common/seam.h"

#include <QObject>
#include <QString>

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

    // Shows the dialog and returns once the user has closed it.
    void Execute();

    // Where the system information comes from: the system, or a test's figures.
    using SystemInfoSource = Seam<SystemInfo()>;
    static SystemInfoSource &systemInfoSource();
};
