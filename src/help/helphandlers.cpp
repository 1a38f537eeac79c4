#include "app/form1.h"

void TForm1::Instructions1Click(QObject * /*Sender*/) {}

void TForm1::About2Click(QObject * /*Sender*/) {}

void TForm1::gettingstartedradioClick(QObject * /*Sender*/) {}

void TForm1::addtolistradioClick(QObject * /*Sender*/) {}

void TForm1::removeselectedradioClick(QObject * /*Sender*/) {}

void TForm1::minimizeradioClick(QObject * /*Sender*/) {}
