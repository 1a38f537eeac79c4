/*
 * Sets the application's cursor flash time to 0 while the watched line edit has both the focus and
 * a long text, and gives the old time back otherwise. Focus events and text changes both end in
 * hold(), which acts only when the state flips.
 */
#include "snippets/steadycursor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <utility>

SteadyCursor::SteadyCursor(QLineEdit *edit)
    : QObject(edit)
    , m_edit(edit)
    , m_focused(edit->hasFocus()) {
    // Seen before the line edit's own focus handling, which reads the time.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { hold(m_focused && text.size() >= kSteadyFrom); });
}

SteadyCursor::~SteadyCursor() {
    // The flash time is the application's and would stay at 0 once this object is gone.
    hold(false);
}

bool SteadyCursor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        hold(m_focused && m_edit->text().size() >= kSteadyFrom);
    }
    return QObject::eventFilter(watched, event);
}

void SteadyCursor::hold(bool steady) {
    QStyleHints *hints = QGuiApplication::styleHints();
    if (steady && !m_heldFlashTime) {
        m_heldFlashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else if (!steady && m_heldFlashTime) {
        // Emptying the optional marks the time as given back, so a repeated release does nothing.
        hints->setCursorFlashTime(*std::exchange(m_heldFlashTime, std::nullopt));
    }
}
