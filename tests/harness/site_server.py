"""What the HTTPS stand-ins for the web site (server.py, hostile.py) share: the command line
PORT CERT KEY DIR [--lifetime SECONDS] [--file PATH], the TLS server on 127.0.0.1 that ends
by itself after the lifetime, DIR's "ready" file (the server's pid) once it listens, and the
request log in DIR/log. DIR also holds the files a handler answers from.
"""
import argparse
import http.server
import os
import ssl
import threading

UPDATE_FILE = "/downloads/tarnwell-windows-build.txt"


def bump(directory, name, lock):
    """Counts one more in the file DIR/NAME."""
    path = os.path.join(directory, name)
    with lock:
        count = int(open(path).read()) + 1 if os.path.exists(path) else 1
        with open(path, "w") as f:
            f.write(str(count))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def start_answer(self, status, content_type, length):
        """The status line and headers of an answer whose body is LENGTH bytes."""
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()

    def log_message(self, format, *args):
        with open(os.path.join(self.server.control, "log"), "a") as f:
            f.write("%s %s\n" % (self.log_date_time_string(), format % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    count_connections = False

    def get_request(self):
        connection, address = self.socket.accept()
        if self.count_connections:
            bump(self.control, "connections", self.lock)
        connection.settimeout(120)
        # A client that refuses the certificate fails here; the server carries on.
        return self.context.wrap_socket(connection, server_side=True), address


def serve(handler, lifetime, count_connections=False):
    """Serves with HANDLER until the lifetime (by default LIFETIME seconds) ends; with
    COUNT_CONNECTIONS, every TCP connection is counted in DIR/connections before the TLS
    handshake."""
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("control")
    parser.add_argument("--lifetime", type=float, default=lifetime)
    parser.add_argument("--file", default=UPDATE_FILE, help="the update file's path")
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), handler)
    server.count_connections = count_connections
    server.control = args.control
    server.update_file = args.file
    server.lock = threading.Lock()
    server.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    server.context.load_cert_chain(args.cert, args.key)
    threading.Timer(args.lifetime, server.shutdown).start()
    with open(os.path.join(args.control, "ready"), "w") as f:
        f.write(str(os.getpid()))
    server.serve_forever()
