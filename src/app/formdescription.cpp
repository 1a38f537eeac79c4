// The main window's form description, built in code: every component with
// the settings that matter, in the order the description lists them.

#include "app/form1.h"

#include "app/application.h"
#include "app/programfont.h"
#include "common/appicon.h"
#include "common/lazypage.h"
#include "help/aboutbox.h"
#include "help/helplinks.h"
#include "help/urllabel.h"
#include "instance/instanceguard.h"
#include "snippets/boundedundo.h"
#include "snippets/caption.h"
#include "snippets/onelinevalidator.h"
#include "snippets/datacontrolclipboard.h"
#include "snippets/pasteintofocus.h"
#include "snippets/snippetlistbox.h"
#include "snippets/steadycursor.h"
#include "snippets/submenuentry.h"
#include "storage/listfile.h"
#include "storage/listfilestate.h"
#include "storage/listwatcher.h"
#include "tray/trayicon.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {
constexpr int kCommandPanelWidth = 105;
constexpr int kMemoHeight = 111;
constexpr int kBevel = 1;
// QLineEdit's own default is 32,767 characters, cut without a word.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

QFrame *raisedPanel(QWidget *parent) {
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(kBevel);
    return panel;
}

template <typename Control>
// The hint is looked up in the window's context, so give it marked with
// QT_TRANSLATE_NOOP("TForm1", ...).
Control *placed(Control *control, int left, int top, int width, int height,
                const char *hint = nullptr) {
    control->setGeometry(left, top, width, height);
    if (hint)
        control->setToolTip(QCoreApplication::translate("TForm1", hint));
    return control;
}

// Texts with a designer's line break; translated in the window's context.
QString lines(const char *text) {
    return QCoreApplication::translate("TForm1", text)
        .replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

void TForm1::createComponents() {
    setWindowTitle(tr("Quillnest - Ver %1").arg(QLatin1String(kApplicationVersion)));
    setWindowIcon(appWindowIcon());
    const QStringList families = programFamilies();
    useProgramFamily(families);
    setFont(windowFont(families));
    setAttribute(Qt::WA_AlwaysShowToolTips);

    PageControl1 = new QTabWidget(this);
    PageControl1->setTabPosition(QTabWidget::North);
    setCentralWidget(PageControl1);
    createMainPage();
    createInstructionsPage();
    PageControl1->setCurrentWidget(TabSheet1);

    createMainMenu();

    tray = new TrayIcon(this);
    tray->setActive(false);
    tray->Icon = applicationIcon();
    tray->ToolTip = tr("Quillnest - Click for Options");
    tray->RestoreToolTip = tr("Quillnest - Click to Restore");
    tray->DoDefaultMenu = true;

    createTrayMenu();
    tray->PopupMenu = PopupMenu;
    tray->LeftPopupMenu = PopupMenu;

    listfile = std::make_unique<ListFileState>(listFilePath());
    listwatcher = new ListFileWatcher(listfile->fileName(), ListFileWatcher::kSettleMs, this);

    aboutbox = new AboutBox(this);
    aboutbox->Appname = QStringLiteral("Quillnest");
    aboutbox->CaptionTitle = tr("About Quillnest");
    aboutbox->Version = QString::fromLatin1(kApplicationVersion);
    aboutbox->Description =
        tr("Quillnest keeps track of often used snippets of text, and allows you a way "
           "to quickly copy and paste them where you need them.");
    aboutbox->Jump = QString::fromLatin1(kProductPage);

    LMDOneInstance1 = new InstanceGuard(this);
    pastetofocus = new PasteIntoFocus(PopupMenu, this);
    datacontrol = new DataControlClipboard(this);

    // Components carry their field names, as designed forms do; tests and
    // accessibility tools find them by these.
#define QN_NAMED(field) std::pair<QObject *, const char *>(field, #field)
    const std::pair<QObject *, const char *> names[] = {
        QN_NAMED(PageControl1),    QN_NAMED(TabSheet1),     QN_NAMED(Panel1),
        QN_NAMED(listbox),         QN_NAMED(Panel2),        QN_NAMED(toaddedit),
        QN_NAMED(addbutton),       QN_NAMED(removebutton),  QN_NAMED(MainMenu1),
        QN_NAMED(file1),           QN_NAMED(LoadList1),     QN_NAMED(SaveList1),
        QN_NAMED(Close1),          QN_NAMED(Help1),         QN_NAMED(Instructions1),
        QN_NAMED(About1),          QN_NAMED(tray),          QN_NAMED(PopupMenu),
        QN_NAMED(restorebutton),   QN_NAMED(About2),        QN_NAMED(aboutbox),
        QN_NAMED(LMDOneInstance1), QN_NAMED(TabSheet2),     QN_NAMED(Button1),
        QN_NAMED(AddtoClipboard1), QN_NAMED(CloseProgram1), QN_NAMED(pastetofocus),
    };
    setObjectName(QStringLiteral("Form1"));
    for (const auto &[component, name] : names)
        component->setObjectName(QLatin1String(name));
}

void TForm1::createMainPage() {
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, tr("Main"));

    Panel1 = raisedPanel(TabSheet1);
    listbox = new SnippetListBox(Panel1);
    listbox->setToolTip(lines(QT_TRANSLATE_NOOP(
        "TForm1", "Click on a line here to Automatically copy that text\r\nto your clip "
                  "board for easy pasting into other programs.")));
    // Names for screen readers, which find no caption beside these boxes.
    listbox->setAccessibleName(tr("Snippets"));
    auto *listLayout = new QVBoxLayout(Panel1);
    listLayout->setContentsMargins(0, 0, 0, 0); // the frame already keeps the bevel clear
    listLayout->addWidget(listbox);

    Panel2 = raisedPanel(TabSheet1);
    Panel2->setFixedWidth(kCommandPanelWidth);
    addbutton = placed(new QPushButton(tr("Add to List"), Panel2), 8, 8, 92, 17,
                       QT_TRANSLATE_NOOP("TForm1", "Add the Text below to the copy/paste list."));
    toaddedit = placed(new QLineEdit(Panel2), 8, 32, 89, 21);
    toaddedit->setMaxLength(kNoLengthLimit); // a snippet is as long as the user makes it
    toaddedit->setValidator(new OneLineValidator(toaddedit));
    // A long snippet stays cheap to hold in the box: its undo history is
    // bounded, and its cursor does not redraw the whole text twice a second.
    new BoundedUndo(toaddedit);
    new SteadyCursor(toaddedit);
    toaddedit->setAccessibleName(tr("Text to add"));
    toaddedit->setToolTip(lines(QT_TRANSLATE_NOOP(
        "TForm1", "Add Text here and click the \"Add to list\"\r\nButton to add it to "
                  "the list of tracked items.")));
    removebutton = placed(new QPushButton(tr("Remove Selected"), Panel2), 8, 64, 92, 17,
                          QT_TRANSLATE_NOOP("TForm1", "Remove the Selected item from the list."));
    Button1 =
        placed(new QPushButton(tr("Delete Full List"), Panel2), 8, 88, 92, 17,
               QT_TRANSLATE_NOOP(
                   "TForm1", "Remove every line from the list.\nThe list file keeps its contents "
                             "until the list is saved."));

    auto *pageLayout = new QHBoxLayout(TabSheet1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(Panel2);
    pageLayout->addWidget(Panel1, 1);

    // Tab goes from the list to the edit box, then down the buttons.
    setTabOrder(listbox, toaddedit);
    setTabOrder(toaddedit, addbutton);
    setTabOrder(addbutton, removebutton);
    setTabOrder(removebutton, Button1);
}

// The page's tab is there from the start; what it holds is built when first
// needed, which most starts never do.
void TForm1::createInstructionsPage() {
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, tr("Instructions"));
    instructionspage = new LazyPage(TabSheet2, [this] { fillInstructionsPage(); });
}

void TForm1::fillInstructionsPage() {
    instructionpanel = raisedPanel(TabSheet2);
    auto *pageLayout = new QVBoxLayout(TabSheet2);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(instructionpanel);

    instructionsmemo = new QPlainTextEdit(instructionpanel);
    instructionsmemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    instructionsmemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    instructionsmemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    instructionsmemo->setFixedHeight(kMemoHeight);
    // Tab leaves the box rather than typing a tab: keyboard users reach the
    // topics and the link.
    instructionsmemo->setTabChangesFocus(true);
    instructionsmemo->setAccessibleName(tr("Help text"));
    auto *panelLayout = new QVBoxLayout(instructionpanel);
    panelLayout->setContentsMargins(0, 0, 0, 0); // the memo sits on the bottom edge
    panelLayout->addStretch(1);
    panelLayout->addWidget(instructionsmemo);

    RadioGroup1 =
        placed(new QGroupBox(tr("Click on a Topic to display help information."), instructionpanel),
               8, 2, 241, 50);
    RadioGroup1->setFocusPolicy(Qt::NoFocus);
    // Siblings of the frame, not its items: sharing the panel as parent is what
    // makes them one group.
    gettingstartedradio =
        placed(new QRadioButton(tr("Getting Started"), instructionpanel), 16, 16, 105, 17);
    addtolistradio = placed(new QRadioButton(tr("Add to List"), instructionpanel), 16, 32, 89, 17);
    removeselectedradio =
        placed(new QRadioButton(tr("Remove Selected"), instructionpanel), 128, 16, 113, 17);
    minimizeradio =
        placed(new QRadioButton(tr("Minimize to Tray"), instructionpanel), 128, 32, 113, 17);

    zcURLLabel1 =
        placed(new UrlLabel(instructionpanel), 256, 8, 55, 42,
               QT_TRANSLATE_NOOP("TForm1", "Click HERE to go to\nTolvar Enterprises Website."));
    zcURLLabel1->setText(lines(QT_TRANSLATE_NOOP("TForm1", "Go to\r\nTolvar\r\nEnterprises")));
    QFont linkFont;
    linkFont.setFamilies(firstInstalled(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}));
    linkFont.setPixelSize(kDesignedFontPixels);
    linkFont.setUnderline(true);
    zcURLLabel1->setFont(linkFont);
    zcURLLabel1->setFontColor(QColor(0x00, 0x00, 0x80)); // navy
    zcURLLabel1->setCursor(Qt::PointingHandCursor);
    zcURLLabel1->URL = QString::fromLatin1(kProductPage);

    setTabOrder(instructionsmemo, gettingstartedradio);
    setTabOrder(gettingstartedradio, addtolistradio);
    setTabOrder(addtolistradio, removeselectedradio);
    setTabOrder(removeselectedradio, minimizeradio);
    setTabOrder(minimizeradio, zcURLLabel1);

    const std::pair<QObject *, const char *> names[] = {
        QN_NAMED(instructionpanel),    QN_NAMED(instructionsmemo), QN_NAMED(RadioGroup1),
        QN_NAMED(gettingstartedradio), QN_NAMED(addtolistradio),   QN_NAMED(removeselectedradio),
        QN_NAMED(minimizeradio),       QN_NAMED(zcURLLabel1),
    };
    for (const auto &[component, name] : names)
        component->setObjectName(QLatin1String(name));
    bindInstructionsPage();
}
#undef QN_NAMED

void TForm1::createMainMenu() {
    MainMenu1 = menuBar();
    file1 = MainMenu1->addMenu(tr("File"));
    LoadList1 = file1->addAction(tr("Load List"));
    SaveList1 = file1->addAction(tr("Save List"));
    Close1 = file1->addAction(tr("Save and Exit"));
    Help1 = MainMenu1->addMenu(tr("Help"));
    Instructions1 = Help1->addAction(tr("Instructions"));
    About1 = Help1->addAction(tr("About"));
}

void TForm1::createTrayMenu() {
    PopupMenu = new QMenu(this);
    restorebutton = PopupMenu->addAction(tr("Restore"));
    PopupMenu->setDefaultAction(restorebutton); // drawn in bold
    AddtoClipboard1 = new SubmenuEntry(tr("Add to Clipboard"), PopupMenu);
    // Captions are read from the list as the submenu scrolls to them.
    AddtoClipboard1->setCaptions(
        [this](qsizetype position) { return menuItemText(displayForm(listbox->line(position))); });
    PopupMenu->addAction(AddtoClipboard1);
    About2 = PopupMenu->addAction(tr("About"));
    CloseProgram1 = PopupMenu->addAction(tr("Save and Exit"));
}
