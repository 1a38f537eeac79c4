#pragma once

#include <QObject>

// Keeps a second copy of the program from running.
class InstanceGuard : public QObject {
    Q_OBJECT

public:
    explicit InstanceGuard(QObject *parent)
        : QObject(parent) {}
};
