#!/usr/bin/env python3
"""Copies one resource out of a 64-bit Windows program: the bytes of the first language of
resource NAME (a number) of type TYPE (a number; 10 is RT_RCDATA).
Usage: resource.py PROGRAM TYPE NAME OUT
"""
import struct
import sys


def fail(text):
    sys.exit("resource.py: " + text)


def main():
    program, kind, name, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    data = open(program, "rb").read()
    if data[:2] != b"MZ":
        fail("not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail("no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        fail("not a PE32+ program")
    # The data directories follow 112 bytes of the PE32+ optional header; the third is the
    # resource directory.
    directory_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
    table = optional + optional_size
    spans = []
    for i in range(sections):
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        spans.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        fail("address 0x%x lies in no section" % rva)

    root = offset(directory_rva)

    # The entry for WANTED (any when None) in the directory table at AT (an offset from the root), or None.
    def entry(at, wanted):
        named, numbered = struct.unpack_from("<HH", data, root + at + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", data, root + at + 16 + i * 8)
            if wanted is None or (not key & 0x80000000 and key == wanted):
                return target
        return None

    target = entry(0, kind)
    for wanted in (name, None):
        if target is None or not target & 0x80000000:
            fail("no resource %d of type %d" % (name, kind))
        target = entry(target & 0x7FFFFFFF, wanted)
    if target is None or target & 0x80000000:
        fail("no resource %d of type %d" % (name, kind))
    rva, size = struct.unpack_from("<II", data, root + target)
    start = offset(rva)
    with open(out, "wb") as f:
        f.write(data[start:start + size])


if __name__ == "__main__":
    main()
