#include "snippets/datacontrolclipboard.h"

#include "snippets/textsend.h"

#include <QSocketNotifier>

DataControlClipboard::DataControlClipboard(QObject *parent)
    : QObject(parent) {}

DataControlClipboard::~DataControlClipboard() = default;

bool DataControlClipboard::copy(const QString &text) {
    // Asked once: the compositor's offer does not change while it runs.
    if (!m_asked) {
        m_asked = true;
        m_connection = connectDataControl(*this);
        if (m_connection) {
            m_notifier = new QSocketNotifier(m_connection->fd(), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this,
                    &DataControlClipboard::readConnection);
        }
    }
    if (!m_connection)
        return false;
    m_text = text.toUtf8();
    if (m_connection->takeClipboard())
        return true;
    dropConnection();
    return false;
}

void DataControlClipboard::send(int fd) {
    sendText(fd, m_text, this);
}

void DataControlClipboard::cancelled() {
    m_text.clear();
}

void DataControlClipboard::readConnection() {
    if (!m_connection->dispatch())
        dropConnection();
}

// A broken connection leaves the copies to Qt for the rest of the run.
void DataControlClipboard::dropConnection() {
    // Called from the notifier's own signal, too.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    m_connection.reset();
    m_text.clear();
}
