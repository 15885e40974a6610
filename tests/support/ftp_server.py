#!/usr/bin/python3
"""FTP server for the tests, on 127.0.0.1 and a free port.

Started by tests/support/python_server.cpp with one argument, a JSON object:
  records   file that gets one JSON line per command received ({"event": "command",
            "line": ...}), written before the command is answered
  user, password, home
            the one account and its home folder (full rights there)
  certfile, keyfile
            when given, explicit TLS (AUTH TLS, PBSZ, PROT) is offered; plain stays allowed
  replies   list of {"verb": "NLST", "reply": "550 No files found.", "times": 1}: the
            next "times" commands of that verb (-1: all of them) get that reply instead
            of being carried out
Prints the port on stdout once the server listens.  Ends when stdin closes (the test
process went away) or on SIGTERM/SIGKILL.
"""
import json
import logging
import os
import sys
import threading

config = json.loads(sys.argv[1])
if not config.get("certfile"):
    # Without TLS the TLS library is not needed, and leaving it out halves the start-up.
    sys.modules["OpenSSL"] = None

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402

records = open(config["records"], "a", encoding="utf-8")


def record(**event):
    records.write(json.dumps(event) + "\n")
    records.flush()


authorizer = DummyAuthorizer()
authorizer.add_user(config["user"], config["password"], config["home"], perm="elradfmwMT")

if config.get("certfile"):
    from pyftpdlib.handlers import TLS_FTPHandler as Base
else:
    Base = FTPHandler


class Handler(Base):
    replies = config.get("replies", [])

    def pre_process_command(self, line, cmd, arg):
        record(event="command", line=line)
        for scripted in Handler.replies:
            if scripted["verb"].upper() == cmd and scripted.get("times", -1) != 0:
                if scripted.get("times", -1) > 0:
                    scripted["times"] -= 1
                self.respond(scripted["reply"])
                return
        super().pre_process_command(line, cmd, arg)


Handler.authorizer = authorizer
Handler.banner = "Test FTP server ready."
Handler.auth_failed_timeout = 0   # a refused password is answered at once
if config.get("certfile"):
    Handler.certfile = config["certfile"]
    Handler.keyfile = config["keyfile"]
    Handler.tls_control_required = False
    Handler.tls_data_required = False

# Quiet: the tests read the records file, not a log.
logging.basicConfig(level=logging.CRITICAL)

server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)


def watch_parent():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()
server.serve_forever(handle_exit=False)
