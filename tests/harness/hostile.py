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
import os
import time

import site_server

GARBAGE = bytes([0x00, 0xFF, 0x37, 0x0D, 0x0A, 0x38, 0x89, 0x50, 0x4E, 0x47, 0x1A, 0x00, 0x0D, 0x0A, 0xC3, 0x28])


class Handler(site_server.Handler):
    def do_GET(self):
        server = self.server
        if self.path != server.update_file:
            self.send_error(404)
            return
        site_server.bump(server.control, "requests", server.lock)
        mode = open(os.path.join(server.control, "mode")).read().strip()
        if mode == "good":
            with open(os.path.join(server.control, "site", server.update_file.lstrip("/")), "rb") as f:
                body = f.read()
        else:
            body = {"big": b"7" * (1 << 20), "drip": b"1" * 64, "garbage": GARBAGE}[mode]
        self.start_answer(200, "application/octet-stream", len(body))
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


if __name__ == "__main__":
    site_server.serve(Handler, 300, count_connections=True)
