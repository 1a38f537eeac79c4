#include "app/form1.h"

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    clearsnippets();
}

void TForm1::SaveList1Click(QObject * /*Sender*/) {}
