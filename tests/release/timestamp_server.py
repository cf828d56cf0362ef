#!/usr/bin/env python3
"""A local RFC 3161 time-stamp server for the signing test: each POSTed query is answered by
`openssl ts -reply` with the TSA certificate and key in DIR (tsa.pem, tsa.key). It listens on
a free port of 127.0.0.1, writes the port into DIR/port and ends after --lifetime seconds.
Usage: timestamp_server.py DIR [--lifetime SECONDS]
"""
import argparse
import http.server
import os
import subprocess
import tempfile
import threading

CONFIG = """[tsa]
default_tsa = test
[test]
serial = {dir}/serial
signer_cert = {dir}/tsa.pem
signer_key = {dir}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "query"), "wb") as f:
                f.write(query)
            answered = subprocess.run(["openssl", "ts", "-reply", "-config", self.server.config,
                                       "-queryfile", os.path.join(work, "query"),
                                       "-out", os.path.join(work, "reply")], capture_output=True)
            if answered.returncode != 0:
                self.send_error(500)
                return
            with open(os.path.join(work, "reply"), "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    directory = os.path.abspath(args.dir)
    with open(os.path.join(directory, "serial"), "w") as f:
        f.write("01\n")
    config = os.path.join(directory, "tsa.cnf")
    with open(config, "w") as f:
        f.write(CONFIG.format(dir=directory))

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.config = config
    threading.Timer(args.lifetime, server.shutdown).start()
    with open(os.path.join(directory, "port.new"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(directory, "port.new"), os.path.join(directory, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
