"""Switches sway's workspace back and forth over its IPC as fast as sway answers, for SECONDS;
prints the switches a second.  sway_switches.py SWAYSOCK SECONDS"""
import socket
import struct
import sys
import time

RUN_COMMAND = 0


def main():
    path, seconds = sys.argv[1], float(sys.argv[2])
    ipc = socket.socket(socket.AF_UNIX)
    ipc.connect(path)

    def read(count):
        data = b""
        while len(data) < count:
            chunk = ipc.recv(count - len(data))
            if not chunk:
                raise SystemExit("sway closed its IPC socket")
            data += chunk
        return data

    def run(command):
        payload = command.encode()
        ipc.sendall(b"i3-ipc" + struct.pack("=II", len(payload), RUN_COMMAND) + payload)
        length, _ = struct.unpack("=II", read(14)[6:])
        read(length)

    switches = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        run("workspace number %d" % (2 if switches % 2 == 0 else 1))
        switches += 1
    print(round(switches / seconds))


if __name__ == "__main__":
    main()
