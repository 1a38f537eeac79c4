/*
 * Keeps the English help texts of the Instructions page and returns the one asked for in the
 * user's language. The texts are only marked for translation here; the lookup runs at each call of
 * helpTopicText(), so a translator installed later still takes effect. The marks and the lookup
 * must name the same context, "TForm1", or the English text comes back untranslated.
 */
#include "help/helptopics.h"

#include <QCoreApplication>

namespace {
// Each ends with its last sentence, with no line end after it.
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
// The adjacent literals join into one string, so the space before a closing quote is what keeps
// "this" and "button" apart.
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

} // namespace

QString helpTopicText(HelpTopic topic) {
    const char *text = nullptr;
    // With no default case, a compiler that checks enum switches can point out a topic added
    // without a text.
    switch (topic) {
    case HelpTopic::GettingStarted:
        text = kGettingStarted;
        break;
    case HelpTopic::AddToList:
        text = kAddToList;
        break;
    case HelpTopic::RemoveSelected:
        text = kRemoveSelected;
        break;
    case HelpTopic::MinimizeToTray:
        text = kMinimizeToTray;
        break;
    }
    // The literal, "\r\n" included, is the key of the lookup, so the line ends are changed only
    // afterwards; changed first, the text would match no translation. This also converts any
    // "\r\n" within the translation itself.
    return QCoreApplication::translate("TForm1", text)
        .replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
