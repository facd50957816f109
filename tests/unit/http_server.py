"""The real peer of the HTTP client tests: Python's own http.server.

Serves on 127.0.0.1 at a port the system chooses and prints that port as the
first line of standard output. GET answers with a text naming the path as it came;
POST answers 201 with the request body echoed back. Both report the Host
header they received in X-Received-Host. Runs until it is terminated.
"""
import http.server
import os


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        # http.server reads the request line as Latin-1: encoding it back
        # gives the bytes that came.
        self.answer(200, None, "你好，".encode() + self.path.encode("latin-1"))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(201, "Created", self.rfile.read(length))

    def answer(self, code, reason, body):
        self.send_response(code, reason)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Received-Host", self.headers.get("Host", ""))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
# One write with the whole line, and nothing more on standard output.
os.write(1, b"%d\n" % server.server_address[1])
server.serve_forever()
