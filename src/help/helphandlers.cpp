#include "app/form1.h"

#include "common/lazypage.h"
#include "help/aboutbox.h"
#include "help/helptopics.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// A topic is shown only by its own button becoming checked; whatever the
// memo held before, the user's own typing included, gives way to it.
void showTopic(const QRadioButton *radio, QPlainTextEdit *memo, HelpTopic topic) {
    if (radio->isChecked())
        memo->setPlainText(helpTopicText(topic));
}
} // namespace

void TForm1::Instructions1Click(QObject * /*Sender*/) {
    instructionspage->fill(); // first, so the focus can move to the page's first control
    PageControl1->setCurrentWidget(TabSheet2);
}

void TForm1::About2Click(QObject * /*Sender*/) {
    aboutbox->Execute();
}

void TForm1::gettingstartedradioClick(QObject * /*Sender*/) {
    showTopic(gettingstartedradio, instructionsmemo, HelpTopic::GettingStarted);
}

void TForm1::addtolistradioClick(QObject * /*Sender*/) {
    showTopic(addtolistradio, instructionsmemo, HelpTopic::AddToList);
}

void TForm1::removeselectedradioClick(QObject * /*Sender*/) {
    showTopic(removeselectedradio, instructionsmemo, HelpTopic::RemoveSelected);
}

void TForm1::minimizeradioClick(QObject * /*Sender*/) {
    showTopic(minimizeradio, instructionsmemo, HelpTopic::MinimizeToTray);
}
