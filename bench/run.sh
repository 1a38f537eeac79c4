#!/usr/bin/env bash
# Every benchmark, each row printed with its floor or budget and the ratio:
# start-up against a Qt window with one line of text (and CopyQ), the list
# file's load and save against reading and writing the same bytes, the merge
# of two machines' lists, the list and the tray submenu at lengths from
# 1,000 to 1,000,000 snippets, quillnest --paste from the menu choice to the
# text in another window, the list file's watch beside a busy neighbour,
# how often the program wakes hidden in the tray, and a long text in the
# edit box against Qt's line edit alone.
# Not part of the test suite; run it on an idle machine.
# Usage: bench/run.sh [start-up runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/startup/run.sh "${1:-9}" # builds the program and the benchmarks
echo
echo "== the list file against the disk's floor"
QT_QPA_PLATFORM=offscreen build/bench/bench_listfile 100000 1000000
echo
echo "== the merge of two machines' lists"
build/bench/bench_listmerge 100000 1000000
echo
echo "== conflict copies taken in, look after look"
build/bench/bench_copies 100000 1000000 2>/dev/null
echo
echo "== the list and the tray submenu"
QT_QPA_PLATFORM=offscreen build/bench/bench_snippets 1000 10000 100000 1000000 2>/dev/null
echo
echo "== quillnest --paste"
bench/paste/run.sh
echo
echo "== the list file's watch beside a busy neighbour"
build/bench/bench_listwatch
echo
echo "== hidden in the tray, left alone"
bench/idle/run.sh
echo
echo "== a long text in the edit box"
QT_QPA_PLATFORM=offscreen build/bench/bench_editbox 2>/dev/null
