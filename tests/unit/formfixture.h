#pragma once

#include "app/form1.h"
#include "snippets/caption.h"
#include "snippets/snippetlistbox.h"
#include "snippets/submenuentry.h"

#include <QClipboard>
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
    std::unique_ptr<TForm1> form;

    void open() {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QGuiApplication::clipboard()->clear();
    }
    void close() { form.reset(); }

    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < form->listbox->count(); ++i)
            out << form->listbox->item(i)->text();
        return out;
    }
    QList<QAction *> subentries() const { return form->AddtoClipboard1->subentries()->actions(); }

    // The list and the tray submenu in step: same count as submenucount, and
    // entry k showing the caption of line k.
    bool inStep() const {
        const QStringList texts = lines();
        const QList<QAction *> entries = subentries();
        if (entries.size() != texts.size() || submenucount != texts.size())
            return false;
        for (int i = 0; i < texts.size(); ++i) {
            if (entries.at(i)->text() != menuitemtext(displayform(texts.at(i))))
                return false;
        }
        return true;
    }

    void add(const QString &text) {
        form->toaddedit->setText(text);
        QTest::mouseClick(form->addbutton, Qt::LeftButton);
    }

    void clickLine(int row) {
        auto *list = form->listbox;
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
};
