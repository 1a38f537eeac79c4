#pragma once

#include <QObject>
#include <QtGlobal>
#include <optional>

class QLineEdit;

// Stops the cursor's blink while a line edit with a long text has the focus.
// Qt's line edit draws its whole text at each blink, clipped to the cursor:
// with a megabyte in the box that took a third of a core for as long as it
// kept the focus. The cursor shows steadily instead; a short text blinks as
// the desktop says.
//
// Qt's public API has no blink setting for one line edit, only the
// application's flash time, which a line edit reads when it gets the focus
// and whenever the time changes. Only the widget with the focus blinks, so
// holding the time at 0 while this box has the focus touches no other.
class SteadyCursor : public QObject {
    Q_OBJECT

public:
    // From here on, a blink costs more than a few milliseconds.
    static constexpr qsizetype kSteadyFrom = 16 * 1024;

    explicit SteadyCursor(QLineEdit *edit);
    ~SteadyCursor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold(bool steady);

    QLineEdit *m_edit;
    bool m_focused = false;
    // The flash time to give back, while the blink is held.
    std::optional<int> m_heldFlashTime;
};
