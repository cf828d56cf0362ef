#!/usr/bin/env python3
"""HTTPS stand-in for the web site that answers the update file badly, for the update
check's reliability test.

The answer is chosen by DIR/mode at each request: "good" (the update file of the site
folder DIR/site, as the release writes it), "big" (a body of
1 MB), "drip" (a body of 64 bytes sent one byte a second) or "garbage" (binary bytes). Every
TCP connection is counted in DIR/connections before the TLS handshake, every request for the
update file in DIR/requests. The server ends by itself after --lifetime seconds.
Usage: hostile.py PORT CERT KEY DIR [--lifetime SECONDS] [--file PATH]
"""
import argparse
import http.server
import os
import ssl
import threading
import time

UPDATE_FILE = "/downloads/tarnwell-windows-build.txt"
GARBAGE = bytes([0x00, 0xFF, 0x37, 0x0D, 0x0A, 0x38, 0x89, 0x50, 0x4E, 0x47, 0x1A, 0x00, 0x0D, 0x0A, 0xC3, 0x28])


def bump(directory, name, lock):
    path = os.path.join(directory, name)
    with lock:
        count = int(open(path).read()) + 1 if os.path.exists(path) else 1
        with open(path, "w") as f:
            f.write(str(count))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        server = self.server
        if self.path != self.server.update_file:
            self.send_error(404)
            return
        bump(server.control, "requests", server.lock)
        mode = open(os.path.join(server.control, "mode")).read().strip()
        if mode == "good":
            with open(os.path.join(server.control, "site", UPDATE_FILE.lstrip("/")), "rb") as f:
                body = f.read()
        else:
            body = {"big": b"7" * (1 << 20), "drip": b"1" * 64, "garbage": GARBAGE}[mode]
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            if mode == "drip":
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(1)
            else:
                self.wfile.write(body)
        except OSError:
            pass  # the client gave up, as it should

    def log_message(self, format, *args):
        with open(os.path.join(self.server.control, "log"), "a") as f:
            f.write("%s %s\n" % (self.log_date_time_string(), format % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def get_request(self):
        connection, address = self.socket.accept()
        bump(self.control, "connections", self.lock)
        connection.settimeout(120)
        # A client that refuses the certificate fails here; the server carries on.
        return self.context.wrap_socket(connection, server_side=True), address


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("control")
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--file", default=UPDATE_FILE, help="the update file's path")
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    server.control = args.control
    server.update_file = args.file
    server.lock = threading.Lock()
    server.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    server.context.load_cert_chain(args.cert, args.key)
    threading.Timer(args.lifetime, server.shutdown).start()
    with open(os.path.join(args.control, "ready"), "w") as f:
        f.write(str(os.getpid()))
    server.serve_forever()


if __name__ == "__main__":
    main()
