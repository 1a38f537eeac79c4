#pragma once

#include <QByteArray>
#include <QString>

// The bytes of the list file. A file that is not there gives a null array:
// the list then starts as a missing file does. A file that is there but
// cannot be read throws AppError "Unable to read <file>: <why>", so that
// nothing is ever taken for empty that was not. Only a regular file of up to
// 1 GB is read: a FIFO, a device or a larger file is such an error too.
QByteArray readFileBytes(const QString &fileName);
