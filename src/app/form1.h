#pragma once

#include <QMainWindow>
#include <QtGlobal>
#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QEvent;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class AboutBox;
class DataControlClipboard;
class InstanceGuard;
class LazyPage;
class ListFileState;
class ListFileWatcher;
class PasteIntoFocus;
class SnippetList;
class SnippetListBox;
class SubmenuEntry;
class TrayIcon;
class UrlLabel;

// Program-wide state: the number of tray submenu entries, and whether the
// user has chosen "Save and Exit". They live outside the window, for every
// part of the program to read, and each new main window starts them afresh.
extern qint32 submenucount;
extern bool exitrequested;

// The main window. Its fields are the components of its form description;
// its handlers live beside the subsystem they belong to (src/snippets,
// src/storage, src/tray, src/help), and all of them run on the GUI thread.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QFrame *Panel1 = nullptr;
    SnippetListBox *listbox = nullptr;
    QFrame *Panel2 = nullptr;
    QLineEdit *toaddedit = nullptr;
    QPushButton *addbutton = nullptr;
    QPushButton *removebutton = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *file1 = nullptr;
    QAction *LoadList1 = nullptr;
    QAction *SaveList1 = nullptr;
    QAction *Close1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Instructions1 = nullptr;
    QAction *About1 = nullptr;
    TrayIcon *tray = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *restorebutton = nullptr;
    QAction *About2 = nullptr;
    AboutBox *aboutbox = nullptr;
    InstanceGuard *LMDOneInstance1 = nullptr;
    PasteIntoFocus *pastetofocus = nullptr;
    DataControlClipboard *datacontrol = nullptr;
    QWidget *TabSheet2 = nullptr;
    QFrame *instructionpanel = nullptr;
    QPlainTextEdit *instructionsmemo = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *gettingstartedradio = nullptr;
    QRadioButton *addtolistradio = nullptr;
    QRadioButton *removeselectedradio = nullptr;
    QRadioButton *minimizeradio = nullptr;
    UrlLabel *zcURLLabel1 = nullptr;
    QPushButton *Button1 = nullptr;
    SubmenuEntry *AddtoClipboard1 = nullptr;
    QAction *CloseProgram1 = nullptr;
    std::unique_ptr<ListFileState> listfile;
    ListFileWatcher *listwatcher = nullptr;

    void listboxClick(QObject *Sender);
    void addbuttonClick(QObject *Sender);
    void removebuttonClick(QObject *Sender);
    void LoadList1Click(QObject *Sender);
    void SaveList1Click(QObject *Sender);
    void Instructions1Click(QObject *Sender);
    void minimizebuttonClick();
    void restorebuttonClick(QObject *Sender);
    void About2Click(QObject *Sender);
    void listboxKeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift);
    void toaddeditKeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift);
    void gettingstartedradioClick(QObject *Sender);
    void removeselectedradioClick(QObject *Sender);
    void addtolistradioClick(QObject *Sender);
    void minimizeradioClick(QObject *Sender);
    void Button1Click(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void CloseProgram1Click(QObject *Sender);
    void minimize1(QObject *Sender);
    void addtopopupmenu(QString &text);
    void submenuclickhandler(QObject *Sender);
    void removefrompopupmenu(qint32 &position);

    // Operations the list file fills the list through.
    void appendsnippet(const QString &text);
    void clearsnippets();
    // The list put in place of the one shown, the selection kept on the same
    // snippet where it still stands.
    void showmergedlist(const SnippetList &snippets);
    // Someone else may have written the list file, or left a sync tool's
    // conflict copy of it beside it: what they hold is taken in.
    void listfileChanged();

    // The application's error box, for the subsystems' own components that
    // run a handler of the window from the event loop: they reach it through
    // the window they serve rather than through the application object.
    static bool guard(const std::function<void()> &handler) noexcept;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The form description, built in code in the order it lists components.
    void createMainPage();
    void createInstructionsPage();
    void fillInstructionsPage();
    void bindInstructionsPage();
    void createMainMenu();
    void createTrayMenu();
    void createComponents();
    void bindEvents();
    void placeAtCentre();

    LazyPage *instructionspage = nullptr;
};

// The one main window, set as soon as its construction starts, before any
// component is made.
extern TForm1 *Form1;
