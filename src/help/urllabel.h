#pragma once

#include <QLabel>
#include <QString>

// A label that opens a web address when clicked.
class UrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit UrlLabel(QWidget *parent);

    QString URL;
    bool LastClickOK = true;
};
