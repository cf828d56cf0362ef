#!/usr/bin/env python3
"""HTTPS stand-in for the web site, for the update-check tests.

It serves the files of the site folder DIR/site (as the release writes it), 404 for any
other path. Each request for the update file (--file, by default the Windows program's) is
counted in DIR/count; the test may also
write into DIR the status to answer instead (default 200) and a delay in seconds before
answering (default 0). The server ends by itself after --lifetime seconds.
Usage: server.py PORT CERT KEY DIR [--lifetime SECONDS] [--file PATH]
"""
import argparse
import http.server
import os
import ssl
import threading
import time

UPDATE_FILE = "/downloads/tarnwell-windows-build.txt"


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


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        directory = self.server.control
        if self.path == self.server.update_file:
            with self.server.lock:
                count = int(read(directory, "count", b"0")) + 1
                with open(os.path.join(directory, "count"), "w") as f:
                    f.write(str(count))
        delay = float(read(directory, "delay", b"0"))
        status = int(read(directory, "status", b"200"))
        name = site_file(os.path.join(directory, "site"), self.path)
        if name:
            with open(name, "rb") as f:
                body = f.read()
        else:
            status, body = 404, b"not here"
        time.sleep(min(delay, 60))
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        with open(os.path.join(self.server.control, "log"), "a") as f:
            f.write("%s %s\n" % (self.log_date_time_string(), format % args))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("control")
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--file", default=UPDATE_FILE, help="the update file's path")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.control = args.control
    server.update_file = args.file
    server.lock = threading.Lock()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    with open(os.path.join(args.control, "ready"), "w") as f:
        f.write(str(os.getpid()))
    server.serve_forever()


if __name__ == "__main__":
    main()
