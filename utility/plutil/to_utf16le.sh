#!/bin/sh
# Writes the UTF-8 text file $1 as UTF-16 little-endian with a byte-order mark to $2 (the form of
# the framework's text files that carries every character of the options files).
set -e
printf '\377\376' > "$2.tmp"
iconv -f UTF-8 -t UTF-16LE "$1" >> "$2.tmp"
mv "$2.tmp" "$2"
