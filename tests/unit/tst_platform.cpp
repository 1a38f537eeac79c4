/*
 * Checks two decisions about the desktop against input made up here, not read from the running
 * session. One is whether to go through XWayland, worked out from environment variables and
 * command line arguments. The other is which tray host is there, if any, worked out from looks at
 * the session bus. The first depends on its two arguments alone; the second has a memory, so a row
 * is a sequence of looks fed in order to one judge.
 */
#include "common/platform.h"
#include "common/trayhost.h"
#include "testmain.h"

#include <QHash>

Q_DECLARE_METATYPE(TrayHost)

// One look at the session bus: the watcher's owner, what it says, whether
// GNOME Shell holds it, and how many hosts are on the bus by name.
struct Look {
    const char *watcher;
    bool registered;
    bool shell;
    int named;
    // The answer due after this look, given the ones before it in the same row; the same four
    // values can call for a different answer in another row.
    TrayHost expected;
};
Q_DECLARE_METATYPE(QList<Look>)

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xwaylandOnGnomeOnly_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("xwayland");
        const QStringList gnome = {
            QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
            QStringLiteral("DISPLAY=:0"), QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")};
        // Replaces the variable if the base has it and adds it otherwise. The match starts at the
        // beginning and includes the equals sign, so DISPLAY= takes out DISPLAY=:0 but leaves
        // WAYLAND_DISPLAY=wayland-0 alone.
        const auto with = [&gnome](const QString &change) {
            QStringList changed = gnome;
            const QString name = change.section(QLatin1Char('='), 0, 0);
            changed.removeIf([&name](const QString &e) { return e.startsWith(name + u'='); });
            return changed << change;
        };
        QTest::newRow("GNOME on Wayland") << gnome << QStringList() << true;
        QTest::newRow("a distribution's GNOME")
            << with(QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME")) << QStringList() << true;
        QTest::newRow("GNOME Classic")
            << with(QStringLiteral("XDG_CURRENT_DESKTOP=GNOME-Classic:GNOME")) << QStringList()
            << true;
        QTest::newRow("GNOME on X11")
            << with(QStringLiteral("XDG_SESSION_TYPE=x11")) << QStringList() << false;
        QTest::newRow("no XWayland") << with(QStringLiteral("DISPLAY=")) << QStringList() << false;
        QTest::newRow("KDE on Wayland")
            << with(QStringLiteral("XDG_CURRENT_DESKTOP=KDE")) << QStringList() << false;
        QTest::newRow("sway") << with(QStringLiteral("XDG_CURRENT_DESKTOP=sway")) << QStringList()
                              << false;
        // Desktop names count as whole entries between colons: ubuntu:GNOME above has one that is
        // GNOME, while this one only begins with it, so a plain substring search would fail here.
        QTest::newRow("a desktop named like GNOME")
            << with(QStringLiteral("XDG_CURRENT_DESKTOP=GNOMEish")) << QStringList() << false;
        QTest::newRow("user chose Wayland")
            << with(QStringLiteral("QT_QPA_PLATFORM=wayland")) << QStringList() << false;
        QTest::newRow("user chose by argument")
            << gnome << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")}
            << false;
        QTest::newRow("user chose by argument, two dashes")
            << gnome << QStringList{QStringLiteral("--platform"), QStringLiteral("wayland")}
            << false;
        QTest::newRow("other arguments") << gnome << QStringList{QStringLiteral("--menu")} << true;
    }
    void xwaylandOnGnomeOnly() {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, xwayland);
        QHash<QString, QString> env;
        for (const QString &entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        // A name that is not in the table yields a null string, so nothing comes in from the real
        // environment of the test run.
        const auto variable = [&env](const char *name) {
            return env.value(QString::fromLatin1(name));
        };
        QCOMPARE(prefersXWayland(variable, arguments), xwayland);
    }

    // Looks one after another, as the icon takes them while it waits in the
    // area: each gives the answer beside it.
    void statusNotifierHosts_data() {
        QTest::addColumn<QList<Look>>("looks");
        const TrayHost none = TrayHost::None;
        const TrayHost sni = TrayHost::StatusNotifier;
        QTest::newRow("no watcher") << QList<Look>{{"", false, false, 0, none}};
        QTest::newRow("watcher without host") << QList<Look>{{":1.5", false, false, 0, none}};
        // No host is ever on the bus by name here, so a missing name is no sign of a dead host and
        // the watcher's word stands.
        QTest::newRow("Xfce's panel: watcher and host in one")
            << QList<Look>{{":1.5", true, false, 0, sni}, {":1.5", true, false, 0, sni}};
        QTest::newRow("GNOME Shell") << QList<Look>{{":1.4", true, true, 0, TrayHost::GnomeShell}};
        QTest::newRow("a host that goes, and its watcher says so")
            << QList<Look>{{":1.5", true, false, 1, sni}, {":1.5", false, false, 0, none}};
        // KDE: the watcher lives in kded and goes on saying a host is
        // registered after plasmashell has died.
        QTest::newRow("Plasma dies, kded's word stays")
            << QList<Look>{{":1.5", true, false, 1, sni}, {":1.5", true, false, 0, none}};
        QTest::newRow("Plasma dies and comes back") << QList<Look>{{":1.5", true, false, 1, sni},
                                                                   {":1.5", true, false, 0, none},
                                                                   {":1.5", true, false, 1, sni}};
        // The same two looks from one owner end in None where Plasma dies. Here the owner goes
        // from :1.5 to :1.9, so the named host seen under the old watcher no longer counts against
        // the new one.
        QTest::newRow("a new watcher starts afresh")
            << QList<Look>{{":1.5", true, false, 1, sni}, {":1.9", true, false, 0, sni}};
    }
    void statusNotifierHosts() {
        QFETCH(QList<Look>, looks);
        // One judge for the whole row: a fresh one for each look would remember no named host and
        // could not tell Plasma's dead host from Xfce's panel.
        StatusNotifierJudge judge;
        for (const Look &look : looks) {
            StatusNotifierLook seen;
            seen.watcherOwner = QString::fromLatin1(look.watcher);
            seen.hostRegistered = look.registered;
            seen.watcherIsGnomeShell = look.shell;
            seen.namedHosts = look.named;
            QCOMPARE(judge.judge(seen), look.expected);
        }
    }
};

QUILLNEST_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
