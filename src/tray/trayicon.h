#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;

// The notification-area icon that stands for the hidden main window.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent);

    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    QIcon Icon;
    QString ToolTip;
    QMenu *LeftPopupMenu = nullptr;
    QMenu *PopupMenu = nullptr;
    bool DoDefaultMenu = false;
    bool HideParentForm = false;

private:
    bool m_active = false;
};
