#!/usr/bin/env python3
"""HTTPS stand-in for the web site, for the update-check tests.

It serves the files of the site folder DIR/site (as the release writes it), 404 for any
other path. Each request for the update file (--file, by default the Windows program's) is
counted in DIR/count; the test may also
write into DIR the status to answer instead (default 200) and a delay in seconds before
answering (default 0), and create DIR/hold to keep every answer back while it exists (at
most a minute). The server ends by itself after --lifetime seconds.
Usage: server.py PORT CERT KEY DIR [--lifetime SECONDS] [--file PATH]
"""
import os
import time

import site_server


def site_file(root, path):
    """The file under ROOT that the URL path names, or None; nothing outside ROOT."""
    parts = [part for part in path.split("?")[0].split("/") if part]
    if any(part in (".", "..") for part in parts):
        return None
    name = os.path.join(root, *parts)
    return name if os.path.isfile(name) else None


def read(directory, name, default):
    try:
        with open(os.path.join(directory, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


class Handler(site_server.Handler):
    def do_GET(self):
        directory = self.server.control
        if self.path == self.server.update_file:
            site_server.bump(directory, "count", self.server.lock)
        delay = float(read(directory, "delay", b"0"))
        status = int(read(directory, "status", b"200"))
        name = site_file(os.path.join(directory, "site"), self.path)
        if name:
            with open(name, "rb") as f:
                body = f.read()
        else:
            status, body = 404, b"not here"
        time.sleep(min(delay, 60))
        held = time.monotonic()
        while os.path.exists(os.path.join(directory, "hold")) and time.monotonic() - held < 60:
            time.sleep(0.05)
        self.start_answer(status, "text/plain", len(body))
        self.wfile.write(body)


if __name__ == "__main__":
    site_server.serve(Handler, 600)
