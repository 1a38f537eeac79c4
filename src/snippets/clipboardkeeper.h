#pragma once

// The clipboard keeper: once the program has ended, a small process of its
// own goes on serving the last copied text on the X11 clipboard, as the
// owner of a selection must, until another program takes the clipboard.
// It is the program's own binary started in a hidden mode: it shows no
// window, takes no instance lock and never touches the list file.

inline constexpr char kClipboardKeeperArgument[] = "--quillnest-keep-clipboard";

// Whether this process was started as the keeper.
bool isClipboardKeeper(int argc, char **argv);

// The keeper's whole life: reads the text from standard input, owns the
// clipboard with it, and returns once another program has taken it.
int runClipboardKeeper(int &argc, char **argv);
