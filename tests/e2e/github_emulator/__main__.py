"""Run the emulator as a process of its own:

    python3 -m github_emulator serve --state DIR --tls DIR [--port N]
                                     [--ready-file FILE]
    python3 -m github_emulator stop ROOT

DIR of --state is a state folder made by Store.initialise, DIR of --tls
holds ca.pem, server.pem and server.key.  Once listening, the server writes
"127.0.0.1:PORT" to FILE; it stops on SIGTERM or SIGINT.  `stop` ends the
server that EmulatedGitHub(detached=True) started in ROOT (the folder it
names server.pid in).
"""

import argparse
import os
import signal
import sys

from .backend import load_certificates, stop_detached
from .server import EmulatorServer
from .store import Store


def main(argv):
    parser = argparse.ArgumentParser(prog="github_emulator")
    sub = parser.add_subparsers(dest="command", required=True)
    serve = sub.add_parser("serve", help="serve a state folder over HTTPS")
    serve.add_argument("--state", required=True)
    serve.add_argument("--tls", required=True)
    serve.add_argument("--port", type=int, default=0)
    serve.add_argument("--ready-file")
    stop = sub.add_parser("stop", help="stop a detached emulator")
    stop.add_argument("root")
    args = parser.parse_args(argv)
    if args.command == "stop":
        return stop_detached(args.root)

    server = EmulatorServer(Store(args.state), load_certificates(args.tls),
                            port=args.port)

    def stop(signum, frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(server.host + "\n")
        os.replace(tmp, args.ready_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
