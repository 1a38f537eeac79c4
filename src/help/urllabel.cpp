#include "help/urllabel.h"

UrlLabel::UrlLabel(QWidget *parent)
    : QLabel(parent) {}
