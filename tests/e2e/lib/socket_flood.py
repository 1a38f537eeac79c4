"""Opens connections to a local socket and holds them, saying nothing: as
many at a time as asked, the oldest closed for each new one, until killed.
Prints "flooding" once that many are open."""
import socket
import sys

path, held_at_once = sys.argv[1], int(sys.argv[2])
held = []
said = False
while True:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect(path)
    except OSError:  # the queue is full: the running copy is accepting
        s.close()
        continue
    held.append(s)
    if len(held) > held_at_once:
        held.pop(0).close()
        if not said:
            print("flooding", flush=True)
            said = True
