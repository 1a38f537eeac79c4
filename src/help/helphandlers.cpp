#include "app/form1.h"

#include "help/aboutbox.h"

#include <QCoreApplication>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// The topics' texts, each ending with its last sentence; translated where shown.
constexpr const char *kGettingStarted = QT_TRANSLATE_NOOP(
    "TForm1",
    "Getting Started:\r\n"
    "Quillnest operation is pretty simple.  It keeps track of commonly used items that you use "
    "day to day, and even hour to hour, and allows you a method to quickly copy and paste those "
    "items into your emails, instant messenger windows, emails, or whatever.\r\n"
    "To get started, type something you use frequently into the box provided below the Add to "
    "List button and then click the Add to List button or press the enter key, which will add "
    "that phrase to the list of tracked items.\r\n"
    "To then use that item, simply click on it in the list.  When you click on that text, the "
    "text is automatically copied into the Windows Clipboard, after you click the item, simply "
    "paste into whatever document you are working with.\r\n"
    "To Remove an item from the list, simply select an item, and either press the delete key, or "
    "click the Remove Selected button.\r\n"
    "You can minimize the program with the normal minimize button, or use the Minimize to Tray "
    "button, to send the program completely to the system tray (the area near your clock).  This "
    "will keep it out of the way, while still always at your fingertips,\r\n"
    "Right click on the Quillnest icon to restore the program.");
constexpr const char *kAddToList = QT_TRANSLATE_NOOP(
    "TForm1",
    "The Add to List Button:\r\n"
    "Add something to the box below this button, and either press the enter key, or click this "
    "button to add it to your list of tracked items.");
constexpr const char *kRemoveSelected = QT_TRANSLATE_NOOP(
    "TForm1",
    "The Remove Selected Button:\r\n"
    "Click on a line in your list of tracked items, and click this button to remove it from the "
    "list.");
constexpr const char *kMinimizeToTray = QT_TRANSLATE_NOOP(
    "TForm1",
    "The Minimize to Tray Button:\r\n"
    "Click this button to minimize Quillnest to an icon near your clock, in the system tray.  "
    "Right click on that icon to restore the program to the screen.");

// A topic is shown only by its own button becoming checked; whatever the
// memo held before, the user's own typing included, gives way to it.
void showtopic(const QRadioButton *radio, QPlainTextEdit *memo, const char *text) {
    if (!radio->isChecked())
        return;
    memo->setPlainText(QCoreApplication::translate("TForm1", text)
                           .replace(QLatin1String("\r\n"), QLatin1String("\n")));
}
} // namespace

void TForm1::Instructions1Click(QObject * /*Sender*/) {
    PageControl1->setCurrentWidget(TabSheet2);
}

void TForm1::About2Click(QObject * /*Sender*/) {
    aboutbox->Execute();
}

void TForm1::gettingstartedradioClick(QObject * /*Sender*/) {
    showtopic(gettingstartedradio, instructionsmemo, kGettingStarted);
}

void TForm1::addtolistradioClick(QObject * /*Sender*/) {
    showtopic(addtolistradio, instructionsmemo, kAddToList);
}

void TForm1::removeselectedradioClick(QObject * /*Sender*/) {
    showtopic(removeselectedradio, instructionsmemo, kRemoveSelected);
}

void TForm1::minimizeradioClick(QObject * /*Sender*/) {
    showtopic(minimizeradio, instructionsmemo, kMinimizeToTray);
}
