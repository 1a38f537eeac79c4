#pragma once

#include <QObject>
#include <QString>

// The About box: a dialog built anew at each show.
class AboutBox : public QObject {
    Q_OBJECT

public:
    explicit AboutBox(QObject *parent);

    QString Appname;
    QString CaptionTitle;
    QString Version;
    QString Description;
    QString Jump;

    bool Execute();
};
