#!/bin/sh
# Runs qmlcachegen (the first argument) with the rest of the arguments, then sorts, in the C++ it
# wrote, each run of local variable declarations ("QObject *r2_1;"). qmlcachegen emits a compiled
# function's locals in the order of a hash of type pointers, which follows the heap's addresses:
# the same QML file gave different text from run to run and from clone to clone, and every group of
# the QML cache missed the compiler cache. The declarations have no initialisers and nothing runs
# between them, so their order does not matter to the program.
set -e
program=$1
shift
out=
prev=
for arg in "$@"; do
    if [ "$prev" = "-o" ]; then
        out=$arg
    fi
    prev=$arg
done
"$program" "$@"
if [ -z "$out" ] || [ ! -f "$out" ]; then
    exit 0
fi
# The declarations follow a function's "Q_UNUSED(argumentsPtr)" line. A plain insertion sort: a
# function declares a few dozen locals at most, and mawk has no asort.
LC_ALL=C awk '
function flush(   i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && buf[j - 1] > buf[j]; j--) { t = buf[j]; buf[j] = buf[j - 1]; buf[j - 1] = t }
    for (i = 1; i <= n; i++)
        print buf[i]
    n = 0
    locals = 0
}
locals && /^[A-Za-z_][A-Za-z0-9_:<>, ]*[ *&]r[0-9]+_[0-9]+;$/ { buf[++n] = $0; next }
{ flush(); print }
/^Q_UNUSED\(argumentsPtr\)$/ { locals = 1 }
END { flush() }
' "$out" > "$out.sorted"
mv "$out.sorted" "$out"
