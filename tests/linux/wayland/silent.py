#!/usr/bin/env python3
"""A Unix socket server that never answers, for the start's deadlines: it takes every
connection ("taken" on standard output), reads what comes and never writes; "closed" when a
client hangs up. With --full it takes none: its backlog is filled by a connection of its own,
so a client's connect waits ("full" once that is so).
Usage: silent.py PATH [--full]
"""
import os
import selectors
import signal
import socket
import sys

path = sys.argv[1]
full = "--full" in sys.argv[2:]
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(0 if full else 16)
if full:
    filler = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    filler.connect(path)
    print("full", flush=True)
    while True:
        signal.pause()
selector = selectors.DefaultSelector()
selector.register(server, selectors.EVENT_READ)
while True:
    for key, _ in selector.select():
        if key.fileobj is server:
            client, _ = server.accept()
            selector.register(client, selectors.EVENT_READ)
            print("taken", flush=True)
        elif not key.fileobj.recv(4096):
            selector.unregister(key.fileobj)
            key.fileobj.close()
            print("closed", flush=True)
