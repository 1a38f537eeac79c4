#pragma once

#include "common/datacontrol.h"

#include <QByteArray>
#include <QObject>
#include <memory>

class QSocketNotifier;

// The program's copies on a compositor that offers data-control (see
// common/datacontrol.h): there a snippet chosen from the tray menu reaches
// the clipboard even after another program has copied. The connection is
// made at the first copy, and serves the pastes of the copied text until
// another program copies.
class DataControlClipboard : public QObject, private DataControlListener {
public:
    explicit DataControlClipboard(QObject *parent);
    ~DataControlClipboard() override;
    DataControlClipboard(const DataControlClipboard &) = delete;
    DataControlClipboard &operator=(const DataControlClipboard &) = delete;

    // Puts the text on the clipboard; false where data-control is not to be
    // had (X11, XWayland, a compositor without it, a broken connection),
    // for the caller to copy through Qt.
    bool copy(const QString &text);

private:
    void send(int fd) override;
    void cancelled() override;
    void readConnection();
    void dropConnection();

    bool m_asked = false;
    std::unique_ptr<DataControl> m_connection;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_text;
};
