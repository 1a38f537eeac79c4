#include "app/form1.h"

bool exitrequested = false;

void TForm1::FormCloseQuery(QObject * /*Sender*/, bool & /*CanClose*/) {}

void TForm1::minimizebuttonClick() {}

void TForm1::restorebuttonClick(QObject * /*Sender*/) {}

void TForm1::CloseProgram1Click(QObject * /*Sender*/) {}

void TForm1::minimize1(QObject * /*Sender*/) {}
