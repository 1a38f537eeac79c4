#pragma once

#include "snippets/listwindow.h"

#include <QList>
#include <QMenu>
#include <QTimer>
#include <functional>

class QScreen;

// A menu over a list of any length that holds only as many entries as show
// at once. Its entries stand for a window onto the list and take new captions
// as the window scrolls: by the wheel, by Up and Down past either edge, by
// PageUp, PageDown, Home and End, and by resting the pointer on the scroll
// areas at its top and bottom. The position an entry stands for is the
// window's offset plus the entry's index.
//
// A menu a desktop draws itself from the exported copy (StatusNotifierItem)
// is scrolled by the desktop, which knows nothing of the window: exported,
// the menu holds up to kExportedEntries entries from the top of the list.
class WindowedMenu : public QMenu {
    Q_OBJECT

public:
    // The caption of the line at a position, as a menu entry's text.
    using Captions = std::function<QString(qsizetype position)>;

    static constexpr qsizetype kExportedEntries = 1000;
    // How often the window moves while the pointer rests on a scroll area.
    static constexpr int kAutoScrollMs = 50;

    explicit WindowedMenu(QWidget *parent = nullptr);

    void setCaptions(Captions captions) { m_captions = std::move(captions); }

    qsizetype count() const { return m_window.count(); }
    qsizetype offset() const { return m_window.offset(); }
    // The entries showing now, top first.
    const QList<QAction *> &entries() const { return m_entries; }
    // The list position `entry` stands for, or -1 if it is none of ours.
    qsizetype positionOf(const QAction *entry) const;

    // A line added at the end, with its caption: the list may not hold it
    // yet, so the caption comes along.
    void append(const QString &caption);
    void remove(qsizetype position);
    void clear();
    void scrollTo(qsizetype offset);

    // Sizes the window for where the menu is, the screen's height or the
    // exported length, and takes it back to the top of the list.
    void refresh();
    // Whether a desktop is shown this menu's exported copy.
    bool exported() const;
    // The scroll areas at the top and the bottom; empty while all fits.
    QRect scrollArea(bool top) const;

Q_SIGNALS:
    // One of its entries was chosen; its position is positionOf(entry) now.
    void entryTriggered(QAction *entry);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qsizetype fittingEntries(const QScreen *screen) const;
    // The entries that fit where the menu last measured, measured on the
    // primary screen the first time it is asked.
    qsizetype onScreen();
    int scrollerHeight() const;
    // Makes the entries match the window, rewriting captions from `firstRow` on.
    void sync(qsizetype firstRow);
    void scrollKeepingRow(qsizetype delta);
    QAction *makeEntry(const QString &caption);
    void autoScroll();

    ListWindow m_window;
    QList<QAction *> m_entries;
    Captions m_captions;
    qsizetype m_onScreen = 1;
    bool m_measured = false;
    QTimer m_autoScroll;
    int m_autoScrollStep = 0;
    int m_wheelAngle = 0;
};
