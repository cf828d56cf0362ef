"""The Wayland tests' picture checks, on grim's binary PPM shots and the host's canvas dumps
("tarnwell-canvas W H X Y" and W*H little-endian premultiplied 0xAARRGGBB words).

  compare.py shown DUMP SHOT REFERENCE --part X Y W H [--scale S]
      The shot of one output against the canvas rectangle it shows (layout coordinates),
      composited over REFERENCE (a shot taken the same way without the overlay, or #RRGGBB),
      each canvas pixel an S x S block; prints the counts, exit 1 if any pixel differs by
      more than 1 in a channel (pixman's rounding) or nothing is drawn.
  compare.py colour SHOT X Y           prints the pixel as RRGGBB
  compare.py snow DUMP X0 Y0 X1 Y1     prints a layout point whose 5 x 5 neighbourhood is all
                                       opaque snow inside the box, exit 1 if there is none
  compare.py differ SHOT X0 Y0 X1 Y1 RRGGBB   prints how many pixels in the box differ
  compare.py settled REFERENCE X0 Y0 X1 Y1 SHOT...
                                       prints how many pixels in the box differ from the
                                       reference shot in every one of the shots: snow that
                                       lies there, not flakes passing (each moves on)
  compare.py where SHOT RRGGBB [X0 Y0 X1 Y1]
                                       prints the box X0 Y0 X1 Y1 around every pixel of that
                                       colour (within the box given), exit 1 if there is none
  compare.py box A B [X0 Y0 X1 Y1]     prints the box X0 Y0 X1 Y1 around every pixel that
                                       differs between two shots (within the box given),
                                       exit 1 if none does
  compare.py changed A B X0 Y0 X1 Y1 [X0 Y0 X1 Y1]
      prints how many pixels of the box differ between two shots (outside the second box, if
      given), and the first of them
"""
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not a binary 8-bit PPM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + 3 * w * h]


def read_dump(path):
    data = open(path, "rb").read()
    end = data.index(b"\n")
    magic, w, h, x, y = data[:end].split()
    if magic != b"tarnwell-canvas":
        raise SystemExit(f"{path}: not a canvas dump")
    return int(w), int(h), int(x), int(y), data[end + 1:]


def shown(argv):
    dump, shot, reference = argv[0], argv[1], argv[2]
    rest = argv[3:]
    part = [int(v) for v in rest[rest.index("--part") + 1:rest.index("--part") + 5]]
    scale = int(rest[rest.index("--scale") + 1]) if "--scale" in rest else 1
    cw, ch, cx, cy, canvas = read_dump(dump)
    sw, sh, pixels = read_ppm(shot)
    if (sw, sh) != (part[2] * scale, part[3] * scale):
        print(f"the shot is {sw}x{sh}, the part {part[2]}x{part[3]} at scale {scale}")
        return 1
    if reference.startswith("#"):
        ref = bytes.fromhex(reference[1:]) * (sw * sh)
    else:
        rw, rh, ref = read_ppm(reference)
        if (rw, rh) != (sw, sh):
            print("the reference has another size")
            return 1
    differ = drawn = 0
    first = None
    for y in range(sh):
        row = (part[1] - cy + y // scale) * cw
        for x in range(sw):
            i = 4 * (row + part[0] - cx + x // scale)
            b, g, r, a = canvas[i], canvas[i + 1], canvas[i + 2], canvas[i + 3]
            drawn += a != 0
            k = 3 * (y * sw + x)
            want = [c + (ref[k + j] * (255 - a) + 127) // 255 for j, c in enumerate((r, g, b))]
            got = pixels[k:k + 3]
            if any(abs(want[j] - got[j]) > 1 for j in range(3)):
                differ += 1
                if first is None:
                    first = (x, y, bytes(want).hex(), bytes(got).hex())
    print(f"pixels={sw * sh} differing={differ} drawn={drawn}" + (f" first={first}" if first else ""))
    return 0 if differ == 0 and drawn > 0 else 1


def colour(argv):
    w, h, pixels = read_ppm(argv[0])
    x, y = int(argv[1]), int(argv[2])
    print(pixels[3 * (y * w + x):3 * (y * w + x) + 3].hex())
    return 0


def snow(argv):
    cw, ch, cx, cy, canvas = read_dump(argv[0])
    x0, y0, x1, y1 = (int(v) for v in argv[1:5])

    def alpha(x, y):
        if not (0 <= x - cx < cw and 0 <= y - cy < ch):
            return 0
        return canvas[4 * ((y - cy) * cw + x - cx) + 3]

    for y in range(y0 + 2, y1 - 2):
        for x in range(x0 + 2, x1 - 2):
            if all(alpha(x + dx, y + dy) >= 0xc0 for dx in range(-2, 3) for dy in range(-2, 3)):
                print(x, y)
                return 0
    return 1


def differ(argv):
    w, h, pixels = read_ppm(argv[0])
    x0, y0, x1, y1 = (int(v) for v in argv[1:5])
    want = bytes.fromhex(argv[5])
    print(sum(pixels[3 * (y * w + x):3 * (y * w + x) + 3] != want for y in range(y0, y1) for x in range(x0, x1)))
    return 0


def settled(argv):
    w, h, reference = read_ppm(argv[0])
    x0, y0, x1, y1 = (int(v) for v in argv[1:5])
    shots = [read_ppm(path) for path in argv[5:]]
    if any((sw, sh) != (w, h) for sw, sh, _ in shots):
        raise SystemExit("the shots and the reference differ in size")

    def changed(pixels, k):
        return pixels[k:k + 3] != reference[k:k + 3]

    print(sum(all(changed(pixels, 3 * (y * w + x)) for _, _, pixels in shots) for y in range(y0, y1)
              for x in range(x0, x1)))
    return 0


def where(argv):
    w, h, pixels = read_ppm(argv[0])
    want = bytes.fromhex(argv[1])
    x0, y0, x1, y1 = (int(v) for v in argv[2:6]) if len(argv) == 6 else (0, 0, w, h)
    found = [(x, y) for y in range(max(y0, 0), min(y1, h)) for x in range(max(x0, 0), min(x1, w))
             if pixels[3 * (y * w + x):3 * (y * w + x) + 3] == want]
    if not found:
        return 1
    print(min(x for x, _ in found), found[0][1], max(x for x, _ in found) + 1, found[-1][1] + 1)
    return 0


def two_shots(a, b):
    aw, ah, apixels = read_ppm(a)
    bw, bh, bpixels = read_ppm(b)
    if (aw, ah) != (bw, bh):
        raise SystemExit(f"{a} is {aw}x{ah}, {b} {bw}x{bh}")
    return aw, ah, apixels, bpixels


def box(argv):
    w, h, a, b = two_shots(argv[0], argv[1])
    x0, y0, x1, y1 = (int(v) for v in argv[2:6]) if len(argv) == 6 else (0, 0, w, h)
    rows = [y for y in range(max(y0, 0), min(y1, h)) if a[3 * (w * y + x0):3 * (w * y + x1)] != b[3 * (w * y + x0):3 * (w * y + x1)]]
    if not rows:
        return 1
    columns = [x for x in range(max(x0, 0), min(x1, w)) if any(a[3 * (y * w + x):3 * (y * w + x) + 3] != b[3 * (y * w + x):3 * (y * w + x) + 3]
                                          for y in rows)]
    print(columns[0], rows[0], columns[-1] + 1, rows[-1] + 1)
    return 0


def changed(argv):
    w, h, a, b = two_shots(argv[0], argv[1])
    x0, y0, x1, y1 = (int(v) for v in argv[2:6])
    ex0, ey0, ex1, ey1 = (int(v) for v in argv[6:10]) if len(argv) == 10 else (0, 0, 0, 0)
    count, first = 0, None
    for y in range(max(y0, 0), min(y1, h)):
        if a[3 * (y * w + x0):3 * (y * w + x1)] == b[3 * (y * w + x0):3 * (y * w + x1)]:
            continue
        for x in range(max(x0, 0), min(x1, w)):
            if ex0 <= x < ex1 and ey0 <= y < ey1:
                continue
            if a[3 * (y * w + x):3 * (y * w + x) + 3] != b[3 * (y * w + x):3 * (y * w + x) + 3]:
                count += 1
                first = first or (x, y)
    print(count, "%d,%d" % first if first else "-")
    return 0


if __name__ == "__main__":
    sys.exit({"shown": shown, "colour": colour, "snow": snow, "differ": differ, "settled": settled,
              "where": where, "box": box, "changed": changed}[sys.argv[1]](sys.argv[2:]))
