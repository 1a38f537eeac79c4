#pragma once

// The clipboard keeper: once the program has ended, a small process of its
// own goes on serving the last copied text on the X11 clipboard, as the
// owner of a selection must, until another program takes the clipboard.
// It is the program's own binary started in a hidden mode: it shows no
// window, takes no instance lock and never touches the list file.

// The keeper's command line: the program, this argument, and the X window
// the program held the clipboard with, in decimal.
inline constexpr char kClipboardKeeperArgument[] = "--quillnest-keep-clipboard";

// Whether this process was started as the keeper.
bool isClipboardKeeper(int argc, char **argv);

// The keeper's whole life: reads the text from standard input, takes the
// clipboard over with it from the program's window (never from a program
// that took it since), writes one byte to standard output once it has
// taken it or let it be (a program that no longer waits for it harms
// nothing: SIGPIPE is ignored), and returns once another program has
// taken it.
int runClipboardKeeper(int &argc, char **argv);
