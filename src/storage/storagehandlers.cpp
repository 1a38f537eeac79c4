#include "app/form1.h"
#include "tray/minimizeevent.h"

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    setminimizeevent(this, &TForm1::minimize1);
    clearsnippets();
}

void TForm1::SaveList1Click(QObject * /*Sender*/) {}
