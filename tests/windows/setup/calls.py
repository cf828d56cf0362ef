#!/usr/bin/env python3
"""Prints the calls a program made itself, from a Wine relay trace (WINEDEBUG=+relay), one a
line as FUNCTION|argument|...: strings as text, numbers in hex.

Only calls made from the program's own code count (their return address lies in its image,
which Wine maps at the image's preferred base), and only on the trace's first thread: the
system libraries' own calls and the programs it starts (they inherit the trace) stay out.
With "every-thread", the calls of the programs it started from the same image (a copy of
itself) count too.

Usage: calls.py TRACE EXE [every-thread]"""
import re
import struct
import sys

# Which arguments of each function say what the program asked for (handles and buffers vary).
shown = {
    "MessageBoxW": (0, 1, 2, 3),         # owner, text, caption, style
    "RegSetValueExW": (1, 3, 5),         # name, type, bytes
    "RegSetKeyValueW": (0, 1, 2, 3, 5),  # root, key, name, type, bytes
    "ShellExecuteW": (0, 1, 2, 3, 4, 5), # owner, verb, file, parameters, directory, show
}
thread_of = re.compile(r'^([0-9a-f]+):')
call = re.compile(r'^([0-9a-f]+):Call [\w.]+\.(\w+)\((.*)\) ret=([0-9a-f]+)$')
argument = re.compile(r'[0-9a-f]+(?: L"((?:[^"\\]|\\.)*)")?')


def image(path):
    """The preferred base and size of a 64-bit PE image."""
    with open(path, "rb") as file:
        data = file.read(4096)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    optional = header + 4 + 20
    if data[header:header + 4] != b"PE\0\0" or struct.unpack_from("<H", data, optional)[0] != 0x20B:
        sys.exit(f"{path}: not a 64-bit PE image")
    base = struct.unpack_from("<Q", data, optional + 24)[0]
    size = struct.unpack_from("<I", data, optional + 56)[0]
    return base, base + size


def render(text):
    if text.group(1) is not None:
        return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), text.group(1))
    number = int(text.group(0).split(' ')[0], 16)
    # Sign-extended handles (HKEY_CURRENT_USER) keep their width; 32-bit values lose the
    # stale upper half of their 64-bit slot.
    return hex(number if number >> 32 == 0xFFFFFFFF else number & 0xFFFFFFFF)


def main():
    start, end = image(sys.argv[2])
    thread = None
    for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if thread is None and thread_of.match(line):
            thread = thread_of.match(line).group(1)
        found = call.match(line)
        every = len(sys.argv) > 3 and sys.argv[3] == "every-thread"
        if not found or (found.group(1) != thread and not every) or found.group(2) not in shown:
            continue
        if not start <= int(found.group(4), 16) < end:
            continue
        arguments = [render(a) for a in argument.finditer(found.group(3))]
        print("|".join([found.group(2)] + [arguments[i] for i in shown[found.group(2)]]))


main()
