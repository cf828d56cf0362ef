"""The load-configuration entry of a 64-bit PE image (data directory 10).

load_config.py point NM EXE: points the entry at the image's `_load_config_used` record,
    which GNU ld leaves unset.
load_config.py flags EXE: prints the record's DependentLoadFlags in hex, or "none".
"""

import struct
import subprocess
import sys

LOAD_CONFIG = 10
DEPENDENT_LOAD_FLAGS = 0x4E  # offset in the 64-bit record, present when it is that long


def headers(image, exe):
    """Offset of the optional header and the sections as (address, size, file offset)."""
    header = struct.unpack_from("<I", image, 0x3C)[0]
    optional = header + 24
    if image[header:header + 4] != b"PE\0\0" or struct.unpack_from("<H", image, optional)[0] != 0x20B:
        sys.exit(f"{exe}: not a 64-bit PE image")
    table = optional + struct.unpack_from("<H", image, header + 20)[0]
    sections = []
    for i in range(struct.unpack_from("<H", image, header + 6)[0]):
        size, address = struct.unpack_from("<II", image, table + 40 * i + 8)
        offset = struct.unpack_from("<I", image, table + 40 * i + 20)[0]
        sections.append((address, size, offset))
    return optional, sections


def file_offset(sections, rva):
    return next((offset + rva - address for address, size, offset in sections if address <= rva < address + size), None)


def point(nm, exe):
    symbols = subprocess.run([nm, exe], check=True, capture_output=True, text=True).stdout
    address = next((int(line.split()[0], 16) for line in symbols.splitlines() if line.endswith(" _load_config_used")), None)
    if address is None:
        sys.exit(f"{exe}: no _load_config_used")
    with open(exe, "r+b") as file:
        image = bytearray(file.read())
        optional, sections = headers(image, exe)
        rva = address - struct.unpack_from("<Q", image, optional + 24)[0]
        # The record's first field is its size.
        size = struct.unpack_from("<I", image, file_offset(sections, rva))[0]
        struct.pack_into("<II", image, optional + 112 + 8 * LOAD_CONFIG, rva, size)
        file.seek(0)
        file.write(image)


def flags(exe):
    image = open(exe, "rb").read()
    optional, sections = headers(image, exe)
    rva, size = struct.unpack_from("<II", image, optional + 112 + 8 * LOAD_CONFIG)
    at = file_offset(sections, rva) if rva else None
    if at is None or size < DEPENDENT_LOAD_FLAGS + 2:
        print("none")
    else:
        print(hex(struct.unpack_from("<H", image, at + DEPENDENT_LOAD_FLAGS)[0]))


if __name__ == "__main__":
    if sys.argv[1:2] == ["point"] and len(sys.argv) == 4:
        point(*sys.argv[2:])
    elif sys.argv[1:2] == ["flags"] and len(sys.argv) == 3:
        flags(sys.argv[2])
    else:
        sys.exit(__doc__)
