"""A time-stamping server for the signing test, on the loopback only: it
answers each RFC 3161 request with `openssl ts -reply`, signed by the test
CA's time-stamping certificate (make_test_certificate.sh), and prints its
port on its first line.
  timestamp_server.py <certificate folder> [<seconds>]
It stops by itself after the given time, five minutes unless told."""

import http.server
import os
import subprocess
import sys
import tempfile
import threading

folder = sys.argv[1]
CONFIG = """[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = {serial}
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ess_cert_id_chain = no
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory(dir=folder) as work:
            config = os.path.join(work, "tsa.cnf")
            with open(config, "w") as out:
                out.write(CONFIG.format(serial=os.path.join(work, "serial")))
            with open(os.path.join(work, "serial"), "w") as out:
                out.write("01\n")
            with open(os.path.join(work, "query.tsq"), "wb") as out:
                out.write(query)
            result = subprocess.run(
                ["openssl", "ts", "-reply", "-config", config,
                 "-queryfile", os.path.join(work, "query.tsq"),
                 "-signer", os.path.join(folder, "tsa.pem"),
                 "-inkey", os.path.join(folder, "tsa.key"),
                 "-chain", os.path.join(folder, "ca.pem"),
                 "-out", os.path.join(work, "reply.tsr")],
                capture_output=True)
            if result.returncode != 0:
                sys.stderr.write(result.stderr.decode(errors="replace"))
                self.send_error(500)
                return
            with open(os.path.join(work, "reply.tsr"), "rb") as reply_file:
                reply = reply_file.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Timer(float(sys.argv[2]) if len(sys.argv) > 2 else 300,
                server.shutdown).start()
server.serve_forever()
