# Sourced by the project's scripts: their own text tools run in C.UTF-8, which
# every Debian 12 has, whatever locale the caller has, or none. A pattern then
# means the same on every machine ("." is one character of a UTF-8 caption,
# not one byte of it), and awk reads and prints numbers with a decimal point.
# Only these tools are pinned: the programs that the scripts start, the game
# and its tests, keep the caller's locale, so that a dependence of their own
# still shows. The pinning holds where a script calls a tool itself or through
# one of its functions, not through timeout, xargs or find. tr, cut, head and
# tail work on bytes in every locale.
awk() { LC_ALL=C.UTF-8 command awk "$@"; }
grep() { LC_ALL=C.UTF-8 command grep "$@"; }
sed() { LC_ALL=C.UTF-8 command sed "$@"; }
sort() { LC_ALL=C.UTF-8 command sort "$@"; }
wc() { LC_ALL=C.UTF-8 command wc "$@"; }
