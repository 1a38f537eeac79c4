// "Load List" and "Save List": the list file fills the snippet list through
// clearsnippets and appendsnippet, and a save writes the file in one piece.

#include "app/form1.h"
#include "snippets/snippetlistbox.h"
#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/savegate.h"
#include "tray/minimizeevent.h"

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    setMinimizeEvent(this, &TForm1::minimize1);
    // Read before the list is emptied: a file that cannot be read leaves
    // the list on screen as it was, and no save may replace the file.
    noteListFileLoad(false);
    const QStringList snippets = readSnippets(IniFile(listFilePath()));
    noteListFileLoad(true);
    clearsnippets();
    const SnippetListBox::Batch batch(listbox);
    for (const QString &snippet : snippets)
        appendsnippet(snippet);
}

void TForm1::SaveList1Click(QObject * /*Sender*/) {
    QStringList snippets;
    snippets.reserve(listbox->count());
    for (int i = 0; i < listbox->count(); ++i)
        snippets.append(listbox->item(i)->text());
    const QString fileName = listFilePath();
    checkListFileSave(fileName);
    IniFile ini(fileName);
    writeSnippets(ini, snippets);
    ini.commit();
}
