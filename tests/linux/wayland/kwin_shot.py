"""A screenshot of a headless KWin as a binary PPM, the way grim gives one on sway: the whole
workspace, or one output by name, through org.kde.KWin.ScreenShot2 (KWin writes the raw image
into a pipe and answers with its size and format once it has written it).

  kwin_shot.py OUT.ppm [OUTPUT]
  kwin_shot.py --burst N PREFIX   N shots of the workspace, at most one each 0.2 s, into
                                  PREFIX-1.ppm ... and the boot-clock second of each into
                                  PREFIX.times: one process, so the shots come at the pace
                                  KWin gives them, not at that of starting Python

KWin must composite with OpenGL (KWIN_COMPOSE=O2) and skip its permission check
(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1): the QPainter compositor has no screenshot effect.
"""
import os
import sys
import threading
import time

import dbus

# QImage formats KWin answers with; each is 32-bit B, G, R, A in memory on little-endian.
QIMAGE_FORMATS = {4: "RGB32", 5: "ARGB32", 6: "ARGB32_Premultiplied"}


def capture(shots, output):
    """One shot of the workspace, or of the output so named: (width, height, stride, format, bytes)."""
    read_end, write_end = os.pipe()
    chunks = []

    # Read while KWin writes: a pipe holds far less than a screen.
    def drain():
        while chunk := os.read(read_end, 1 << 20):
            chunks.append(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    options = {"native-resolution": True}
    try:
        if output:
            answer = shots.CaptureScreen(output, options, dbus.types.UnixFd(write_end))
        else:
            answer = shots.CaptureWorkspace(options, dbus.types.UnixFd(write_end))
    finally:
        os.close(write_end)  # KWin holds its own copy; the reader ends when both are closed
        reader.join()
        os.close(read_end)
    data = b"".join(chunks)
    width, height, stride = int(answer["width"]), int(answer["height"]), int(answer["stride"])
    image_format = int(answer["format"])
    if answer.get("type", "raw") != "raw" or image_format not in QIMAGE_FORMATS:
        raise SystemExit(f"KWin answered with an image this cannot read: {dict(answer)}")
    if stride < 4 * width or len(data) < stride * height:
        raise SystemExit(f"KWin wrote {len(data)} bytes for {width}x{height}, stride {stride}")
    return width, height, stride, image_format, data


def write_ppm(path, width, height, stride, image_format, data):
    rgb = bytearray(3 * width * height)
    for y in range(height):
        row = data[y * stride:y * stride + 4 * width]
        if image_format != 4 and row[3::4] != b"\xff" * width:
            raise SystemExit(f"row {y} of the shot is not opaque")
        out = rgb[3 * width * y:3 * width * (y + 1)]
        out[0::3], out[1::3], out[2::3] = row[2::4], row[1::4], row[0::4]
        rgb[3 * width * y:3 * width * (y + 1)] = out
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(rgb)


def main(argv):
    burst = len(argv) == 3 and argv[0] == "--burst" and argv[1].isdigit()
    if not burst and len(argv) not in (1, 2):
        raise SystemExit("usage: kwin_shot.py OUT.ppm [OUTPUT] | --burst N PREFIX")
    shots = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                           "org.kde.KWin.ScreenShot2")
    if not burst:
        write_ppm(argv[0], *capture(shots, argv[1] if len(argv) == 2 else None))
        return 0
    taken = []
    for _ in range(int(argv[1])):
        at = time.clock_gettime(time.CLOCK_BOOTTIME)
        taken.append((at, capture(shots, None)))
        time.sleep(max(0.0, at + 0.2 - time.clock_gettime(time.CLOCK_BOOTTIME)))
    with open(argv[2] + ".times", "w") as f:
        for i, (at, image) in enumerate(taken, 1):
            write_ppm(f"{argv[2]}-{i}.ppm", *image)
            f.write(f"{at:.2f}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
