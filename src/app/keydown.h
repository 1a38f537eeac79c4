#pragma once

#include "common/virtualkey.h"

#include <QObject>
#include <QtGlobal>
#include <functional>

// Raises a key-down event for a widget before the widget's own key handling,
// which still runs afterwards: the key is never consumed here.
class KeyDownFilter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(quint16 &key, Qt::KeyboardModifiers modifiers)>;

    KeyDownFilter(QObject *watched, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
};
