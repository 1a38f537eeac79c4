/*
 * Checks what the parser makes of a list of arguments, and the texts printed for usage and
 * version. Each row of the table gives the arguments, then the command, autostart value and part
 * of the error message expected; parse() runs once per row and compares all three. The arguments
 * come without the program's name, so an empty list is a plain start.
 */
#include "app/commandline.h"
#include "testmain.h"

// Lets the enum be a column of the test table, whose values pass through Qt's metatype system.
Q_DECLARE_METATYPE(Command)

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("autostart");
        QTest::addColumn<QString>("error"); // a part of the message

        // An empty error column means that the parser must report no error at all, not that any
        // message will do.
        const QString none;
        QTest::newRow("nothing") << QStringList{} << Command::Start << false << none;
        QTest::newRow("help") << QStringList{"--help"} << Command::Help << false << none;
        QTest::newRow("short help") << QStringList{"-h"} << Command::Help << false << none;
        QTest::newRow("help wins over a command")
            << QStringList{"--show", "--help"} << Command::Help << false << none;
        QTest::newRow("version") << QStringList{"--version"} << Command::Version << false << none;
        QTest::newRow("short version") << QStringList{"-v"} << Command::Version << false << none;
        QTest::newRow("show") << QStringList{"--show"} << Command::Show << false << none;
        QTest::newRow("menu") << QStringList{"--menu"} << Command::Menu << false << none;
        QTest::newRow("paste") << QStringList{"--paste"} << Command::Paste << false << none;
        QTest::newRow("paste and menu")
            << QStringList{"--paste", "--menu"} << Command::Invalid << false << "one command";
        QTest::newRow("paste with a value")
            << QStringList{"--paste=1"} << Command::Invalid << false << "unknown option";
        // Repeating one command is no conflict; only two different ones are refused.
        QTest::newRow("same command twice")
            << QStringList{"--menu", "--menu"} << Command::Menu << false << none;
        QTest::newRow("two commands")
            << QStringList{"--show", "--menu"} << Command::Invalid << false << "one command";
        QTest::newRow("autostart on")
            << QStringList{"--autostart", "on"} << Command::Autostart << true << none;
        // The autostart value is false here just as in rows that never name the option, so only
        // the command tells "off" from "not asked".
        QTest::newRow("autostart off")
            << QStringList{"--autostart", "off"} << Command::Autostart << false << none;
        QTest::newRow("autostart=on")
            << QStringList{"--autostart=on"} << Command::Autostart << true << none;
        QTest::newRow("autostart without value")
            << QStringList{"--autostart"} << Command::Invalid << false << "'on' or 'off'";
        QTest::newRow("autostart yes")
            << QStringList{"--autostart", "yes"} << Command::Invalid << false << "'on' or 'off'";
        // The word after --autostart has to be on or off. The message expected is the one about
        // its value, not the one about two commands.
        QTest::newRow("autostart eats no command")
            << QStringList{"--autostart", "--show"} << Command::Invalid << false << "'on' or 'off'";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Command::Invalid << false
                                        << "unknown option '--frobnicate'";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << Command::Invalid << false << "unknown option '-x'";
        QTest::newRow("plain argument") << QStringList{"file.ini"} << Command::Invalid << false
                                        << "unexpected argument 'file.ini'";
        // Help wins over another command, as above, but not over an error met before it.
        QTest::newRow("error before help")
            << QStringList{"--bad", "--help"} << Command::Invalid << false << "'--bad'";
        // Qt's options go through to QApplication, with their values.
        QTest::newRow("qt platform")
            << QStringList{"-platform", "xcb"} << Command::Start << false << none;
        QTest::newRow("qt platform, two dashes")
            << QStringList{"--platform", "offscreen", "--menu"} << Command::Menu << false << none;
        QTest::newRow("qt value attached")
            << QStringList{"-style=Fusion", "--show"} << Command::Show << false << none;
        QTest::newRow("qt display")
            << QStringList{"-display", ":3", "--show"} << Command::Show << false << none;
        // -name takes the next argument as its value, whatever it looks like. So --help is used up
        // here, no command is left, and the result is a plain start.
        QTest::newRow("qt value that looks like a command")
            << QStringList{"-name", "--help"} << Command::Start << false << none;
        QTest::newRow("qt flags") << QStringList{"-reverse", "-nograb", "-sync"} << Command::Start
                                  << false << none;
        QTest::newRow("qt option without its value")
            << QStringList{"-platform"} << Command::Invalid << false << "needs a value";
        // A flag of Qt's that takes no value is known only in its bare form; with =1 attached it
        // is refused like any unknown option.
        QTest::newRow("qt flag with a value")
            << QStringList{"-reverse=1"} << Command::Invalid << false << "unknown option";
        QTest::newRow("the keeper's argument is not an option")
            << QStringList{"--quillnest-keep-clipboard"} << Command::Invalid << false
            << "unknown option";
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Command, command);
        QFETCH(bool, autostart);
        QFETCH(QString, error);

        const CommandLine line = parseCommandLine(arguments);
        QCOMPARE(line.command, command);
        QCOMPARE(line.autostart, autostart);
        // The empty case needs its own check: contains() is true for an empty string, so the other
        // branch would pass with any message.
        if (error.isEmpty())
            QVERIFY(line.error.isEmpty());
        else
            QVERIFY2(line.error.contains(error), qPrintable(line.error));
        // Holds for every row: an error message is a single line, without a line break at its end.
        QVERIFY(!line.error.contains(QLatin1Char('\n')));
    }

    // The keeper's internal argument stays out of the usage; every command
    // the parser knows is in it.
    void usageListsTheCommands() {
        const QString usage = usageText(QStringLiteral("quillnest"));
        QVERIFY(usage.startsWith(QLatin1String("Usage: quillnest")));
        // "--autostart on|off" is looked up as one piece, so the usage must show the option
        // together with its values. The option is also the failure message, which names the
        // missing one.
        for (const char *option :
             {"--show", "--menu", "--paste", "--autostart on|off", "--help", "--version"})
            QVERIFY2(usage.contains(QLatin1String(option)), option);
        QVERIFY(!usage.contains(QLatin1String("keep-clipboard")));
        // Compared whole, line break included, so a new version number has to be changed here too.
        QCOMPARE(versionText(), QStringLiteral("Quillnest 1.0\n"));
    }
};

QUILLNEST_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
