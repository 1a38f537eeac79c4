// Times loading the list file into the list and the tray submenu, and saving
// it, for lists of snippets of about 40 characters.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_listfile [count...]

#include "app/application.h"
#include "app/form1.h"
#include "snippets/snippetlistbox.h"
#include "storage/inifile.h"
#include "storage/listfile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {
constexpr int kSnippetLength = 40;
const QList<int> kDefaultCounts{10'000, 100'000};

QStringList snippets(int count) {
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("snippet %1: ").arg(i);
        list.append(text.leftJustified(kSnippetLength, u'x'));
    }
    return list;
}

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir configHome;
    if (!configHome.isValid() || !qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit()))
        return 1;
    Application app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toInt());
    if (counts.isEmpty())
        counts = kDefaultCounts;

    QTextStream out(stdout);
    for (const int count : counts) {
        IniFile empty(listFilePath());
        writeSnippets(empty, {});
        empty.commit();
        TForm1 form;

        IniFile full(listFilePath());
        writeSnippets(full, snippets(count));
        full.commit();

        QElapsedTimer timer;
        timer.start();
        form.LoadList1Click(&form);
        const double load = seconds(timer);
        if (form.listbox->count() != count || submenucount != count)
            return 1;

        timer.restart();
        form.LoadList1Click(&form);
        const double reload = seconds(timer);

        timer.restart();
        form.SaveList1Click(&form);
        const double save = seconds(timer);

        out << QStringLiteral("%1 snippets: load %2 s, load over a full list %3 s, save %4 s\n")
                   .arg(count)
                   .arg(load, 0, 'f', 3)
                   .arg(reload, 0, 'f', 3)
                   .arg(save, 0, 'f', 3);
        out.flush();
    }
    return 0;
}
