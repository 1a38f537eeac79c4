#pragma once

#include <QByteArray>

class QObject;

// Writes a copied text to a program that pastes it, through the descriptor
// the compositor handed over, and closes it. The program never waits on the
// reader: what does not fit into the pipe goes as the reader makes room,
// from the event loop, and a reader that has gone costs nothing (no
// SIGPIPE, which would end the program). Takes fd over; a write still under
// way lives as a child of parent.
void sendText(int fd, const QByteArray &text, QObject *parent);
