#pragma once

#include "app/form1.h"
#include "errorrecorder.h"
#include "snippets/caption.h"
#include "snippets/snippetlistbox.h"
#include "snippets/submenuentry.h"
#include "storage/listfile.h"
#include "storage/statefolder.h"
#include "withoutrecord.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

// A fresh, shown main window per test, and the views of its state that the
// tests compare.
struct FormFixture {
    static constexpr char kEmptyListFile[] = "[numlines]\nvalue=-1\n";

    std::unique_ptr<TForm1> form;

    // The window loads its list at start: from an empty list unless the test
    // puts its own list file in place first.
    void open() {
        writeListFile(kEmptyListFile);
        openAsIs();
    }
    void openAsIs() {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QGuiApplication::clipboard()->clear();
    }
    // Ends the test's window and all this machine has kept of its list's
    // history: the next test's list file is a new one.
    void close() {
        form.reset();
        forgetHistory();
    }
    // As a new start of the program finds things.
    void restart() {
        form.reset();
        openAsIs();
    }
    static void forgetHistory() {
        QVERIFY(QDir(stateFolder() + QStringLiteral("/history")).removeRecursively());
    }

    QStringList lines() const { return form->listbox->lines().toStringList(); }
    QList<QAction *> subentries() const { return form->AddtoClipboard1->subentries()->actions(); }

    // The list and the tray submenu in step: the same count as submenucount,
    // and each entry showing the caption of the line its position stands for.
    // A short list shows whole; a long one shows a window onto it.
    bool inStep() const {
        static constexpr qsizetype kShowsWhole = 10;
        const QStringList texts = lines();
        const WindowedMenu *menu = form->AddtoClipboard1->subentries();
        const QList<QAction *> entries = subentries();
        if (submenucount != texts.size() || menu->count() != texts.size())
            return false;
        if (texts.size() <= kShowsWhole ? entries.size() != texts.size() : entries.isEmpty())
            return false;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const qsizetype position = menu->positionOf(entries.at(i));
            if (position != menu->offset() + i || position >= texts.size() ||
                entries.at(i)->text() != menuItemText(displayForm(texts.at(position))))
                return false;
        }
        return true;
    }

    // The list put in place as a load puts it, without the file.
    void fill(const QStringList &snippets) {
        form->clearsnippets();
        for (const QString &text : snippets)
            form->appendsnippet(text);
    }
    // File > Save List, which must show no error.
    void save() {
        ErrorRecorder errors;
        form->SaveList1->trigger();
        QCOMPARE(errors.shown.size(), 0);
    }

    void add(const QString &text) {
        form->toaddedit->setText(text);
        QTest::mouseClick(form->addbutton, Qt::LeftButton);
    }

    void clickLine(int row) {
        auto *list = form->listbox;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    static void writeListFile(const QByteArray &content) {
        const QString path = listFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }
    static QByteArray readListFile() {
        QFile file(listFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray readListFileWithoutRecord() { return withoutRecord(readListFile()); }
    static void removeListFile() { QFile::remove(listFilePath()); }
};
