#include "help/aboutbox.h"

AboutBox::AboutBox(QObject *parent)
    : QObject(parent) {}

bool AboutBox::Execute() {
    return true;
}
