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
            of being carried out.  An empty reply sends nothing; "then": "carry_out"
            carries the command out after the reply all the same (with an empty reply:
            as if nothing were scripted), "then": "close" ends the session after it,
            "then": "carry_out_unanswered" carries the command out without answering it
            and ends the session (a host that drops the session before its answer),
            "then": "carry_out_instead" carries the command out and gives the scripted
            reply in place of its own (a host whose answer belies what it did),
            "then": "make_empty" makes an empty file of the command's name and gives
            the reply (a STOR ended before its go-ahead, the file made all the same)
  listing_cache_secs
            when above 0, each kind of listing (MLSD, LIST, NLST) of a folder is answered
            as the server last made it; it lists the folder again once that is older than
            that many seconds, as a host whose listings come from a cache does
  data_handshake_delay
            with TLS, seconds the server stalls on each data connection between the end
            of the handshake and its session tickets, as a busy server may: the client
            can have sent its whole file by the time the tickets come
  data_reset_after
            when given, the server resets an upload's data connection once it has read
            that many bytes, and still confirms the file with 226
  data_reset_reply
            with data_reset_after, the reply the server gives instead of the 226 (a
            "426 Connection closed; transfer aborted.", say); the session goes on
  data_reset_from
            with data_reset_after or data_keep_bytes, the upload (counted from 1 over
            the server's life) from which on uploads are reset or cut short; the
            earlier ones arrive whole
  data_keep_bytes
            when given, the server keeps only that many bytes of an upload and still
            confirms it with 226, as a host that loses the end of a file does
  data_handshake_fails
            with TLS, the first upload's data connection fails its TLS handshake once
            the server has answered the STOR (the file is made by then), as the server
            does with a client whose handshake it cannot take
  session_cut_after
            when given, the server drops the whole session (the data and the control
            connection) once the first upload has brought that many bytes
  data_stall_after, data_stall_secs
            when given, once an upload has brought that many bytes the whole server
            stands still for that many seconds (once per upload), then goes on
  data_read_limit
            when given, the bytes a second the server reads of an upload (pyftpdlib's
            throttled data handler; without TLS only), over a data connection that
            keeps little unread in the server's system, as a slow line does
  size_cache_secs
            when above 0, SIZE is answered from the sizes of the folder's files as the
            server last read them; it reads them again once they are older than that
            many seconds, or when the name asked for is not among them
  size_cache_misses
            with size_cache_secs, a name not among the sizes read is answered as absent
            (550) until they are that old, as a cache that does not know new files does
  stores_whole_or_nothing
            an upload cut off by data_reset_after leaves what was under its name before
            (or nothing), as a host that stores whole files or nothing does
  retr_cache_secs
            when above 0, RETR is answered from a cache, as by a host that serves its files
            through one: it holds the bytes of every file the account's folders hold at the
            server's first command, and of each file a RETR reads that it does not hold; a
            name it holds is answered with those bytes, whatever the file holds now or
            whether it is there at all, until they are that many seconds old
  bare_listings
            LIST lists names only, as NLST does, and MLSD is not known
  halt_at   {"verb": "RNTO", "occurrence": 2, "flag": path}: that command (counted over the
            server's life) is carried out without an answer and the session ends, as when
            the program is killed just after sending it; the server then makes the flag
            file, and while it exists every command is answered with a 421 that ends its
            session (the test deletes it when the program is to come back).  Without a
            flag, the next session is served as usual (a line that dropped once)
Prints the port on stdout once the server listens.  Ends when stdin closes (the test
process went away) or on SIGTERM/SIGKILL.
"""
import io
import json
import logging
import os
import socket
import struct
import sys
import threading
import time

config = json.loads(sys.argv[1])
if not config.get("certfile"):
    # Without TLS the TLS library is not needed, and leaving it out halves the start-up.
    sys.modules["OpenSSL"] = None

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.filesystems import AbstractedFS  # noqa: E402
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
    uploads = 0
    halt_count = 0

    last_command = None

    def pre_process_command(self, line, cmd, arg):
        record(event="command", line=line)
        self.last_command = cmd
        RetrCache.start()
        halt = config.get("halt_at")
        if halt:
            if halt.get("flag") and os.path.exists(halt["flag"]):
                self.respond("421 Service not available, closing control connection.")
                self.close_when_done()
                return
            if cmd == halt["verb"].upper():
                Handler.halt_count += 1
                if Handler.halt_count == halt["occurrence"]:
                    if halt.get("flag"):
                        open(halt["flag"], "w").close()
                    self.respond = lambda *args, **kwargs: None
                    super().pre_process_command(line, cmd, arg)
                    self.close()
                    return
        for scripted in Handler.replies:
            if scripted["verb"].upper() == cmd and scripted.get("times", -1) != 0:
                if scripted.get("times", -1) > 0:
                    scripted["times"] -= 1
                if scripted["reply"]:
                    self.respond(scripted["reply"])
                if scripted.get("then") == "carry_out":
                    break
                if scripted.get("then") == "close":
                    self.close_when_done()
                elif scripted.get("then") == "carry_out_unanswered":
                    self.respond = lambda *args, **kwargs: None
                    super().pre_process_command(line, cmd, arg)
                    self.close()
                elif scripted.get("then") == "carry_out_instead":
                    respond = self.respond
                    self.respond = lambda *args, **kwargs: None
                    try:
                        super().pre_process_command(line, cmd, arg)
                    finally:
                        self.respond = respond
                elif scripted.get("then") == "make_empty":
                    open(self.fs.ftp2fs(arg), "wb").close()
                return
        super().pre_process_command(line, cmd, arg)

    def ftp_STOR(self, file, mode="w"):
        Handler.uploads += 1
        if config.get("stores_whole_or_nothing"):
            earlier = None
            if os.path.isfile(file):
                with open(file, "rb") as held:
                    earlier = held.read()
            DataHandler.earlier = (file, earlier)
        return super().ftp_STOR(file, mode)

    def ftp_SIZE(self, path):
        if not config.get("size_cache_secs") or self._current_type == "a":
            return super().ftp_SIZE(path)
        size = SizeCache.size(path)
        if size is None:
            self.respond("550 %s is not retrievable." % self.fs.fs2ftp(path))
        else:
            self.respond("213 %s" % size)

    def ftp_LIST(self, path):
        if config.get("bare_listings"):
            return self.ftp_NLST(path)
        return super().ftp_LIST(path)

    def ftp_MLSD(self, path):
        if config.get("bare_listings"):
            self.respond('500 Command "MLSD" not understood.')
            return
        return super().ftp_MLSD(path)


class SizeCache:
    # Folder -> (when its sizes were read, {path: size}).
    folders = {}

    @staticmethod
    def size(path):
        folder = os.path.dirname(path)
        read = SizeCache.folders.get(folder)
        now = time.monotonic()
        if (read is None or now - read[0] > config["size_cache_secs"]
                or (path not in read[1] and not config.get("size_cache_misses"))):
            sizes = {}
            for name in os.listdir(folder):
                full = os.path.join(folder, name)
                if os.path.isfile(full):
                    sizes[full] = os.path.getsize(full)
            read = (now, sizes)
            SizeCache.folders[folder] = read
        return read[1].get(path)


class CachedFile(io.BytesIO):
    # Bytes from the RETR cache, named as the file they stand for.
    def __init__(self, name, data):
        super().__init__(data)
        self.name = name


class RetrCache:
    # Path -> (when its bytes were read, the bytes).
    files = {}
    started = False

    @staticmethod
    def start():
        if not config.get("retr_cache_secs") or RetrCache.started:
            return
        RetrCache.started = True
        for folder, _, names in os.walk(config["home"]):
            for name in names:
                RetrCache.read(os.path.join(folder, name))

    @staticmethod
    def read(path):
        with open(path, "rb") as held:
            RetrCache.files[os.path.realpath(path)] = (time.monotonic(), held.read())

    @staticmethod
    def open(path):
        cached = RetrCache.files.get(os.path.realpath(path))
        if cached is None or time.monotonic() - cached[0] > config["retr_cache_secs"]:
            RetrCache.read(path)
            cached = RetrCache.files[os.path.realpath(path)]
        return CachedFile(path, cached[1])


class HostFS(AbstractedFS):
    # (kind of listing, folder) -> (when it was made, what it held).
    listings = {}

    def open(self, filename, mode):
        # Only RETR reads a file.
        if mode == "rb" and config.get("retr_cache_secs"):
            return RetrCache.open(filename)
        return super().open(filename, mode)

    @staticmethod
    def cached(kind, folder, make):
        if not config.get("listing_cache_secs"):
            return make()
        made = HostFS.listings.get((kind, folder))
        now = time.monotonic()
        if made is None or now - made[0] > config["listing_cache_secs"]:
            made = (now, make())
            HostFS.listings[(kind, folder)] = made
        return list(made[1])

    def listdir(self, path):
        return HostFS.cached("names", path, lambda: super(HostFS, self).listdir(path))

    def format_list(self, basedir, listing, ignore_err=True):
        return iter(HostFS.cached(
            "LIST", basedir, lambda: list(super(HostFS, self).format_list(basedir, listing, ignore_err))))

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        return iter(HostFS.cached(
            "MLSD", basedir, lambda: list(super(HostFS, self).format_mlsx(basedir, listing, perms, facts, ignore_err))))


if config.get("data_read_limit"):
    from pyftpdlib.handlers import ThrottledDTPHandler as DataBase
else:
    DataBase = Base.dtp_handler


class DataHandler(DataBase):
    # With stores_whole_or_nothing: the name of the upload under way and what it held
    # before (None: nothing).
    earlier = None
    cut = False
    stalled = False
    session_cut = False
    handshake_failed = False
    read_limit = config.get("data_read_limit", 0)

    def __init__(self, sock, cmd_channel):
        if self.read_limit:
            # As over a slow line, what the server has not read yet waits at the client:
            # on loopback the system would otherwise take megabytes ahead of the server.
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 * 1024)
        super().__init__(sock, cmd_channel)

    def recv(self, buffer_size):
        stall = config.get("data_stall_after")
        if stall is not None and self.receive and not self.stalled and self.tot_bytes_received >= stall:
            self.stalled = True
            time.sleep(config["data_stall_secs"])
        cut = config.get("session_cut_after")
        if cut is not None and self.receive and not DataHandler.session_cut and self.tot_bytes_received >= cut:
            DataHandler.session_cut = True
            self.cmd_channel.close()
            return b""
        limit = config.get("data_reset_after")
        if (limit is not None and self.receive and self.tot_bytes_received >= limit
                and Handler.uploads >= config.get("data_reset_from", 1)):
            self.cut = True
            # Closing with a zero linger time resets the connection.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            if config.get("data_reset_reply"):
                # close() gives the reply that handle_close() would have set to 226.
                self._resp = (config["data_reset_reply"], logging.debug)
                self.close()
            else:
                self.handle_close()
            return b""
        return super().recv(buffer_size)

    def close(self):
        keep = config.get("data_keep_bytes")
        received = self.file_obj if self.receive else None
        if (keep is not None and received is not None and not received.closed
                and Handler.uploads >= config.get("data_reset_from", 1) and received.tell() > keep):
            received.truncate(keep)
        super().close()
        if self.cut and DataHandler.earlier is not None:
            name, earlier = DataHandler.earlier
            DataHandler.earlier = None
            if earlier is None:
                os.remove(name)
            else:
                with open(name, "wb") as restored:
                    restored.write(earlier)

    def _do_ssl_handshake(self):
        if not config.get("data_handshake_fails") or DataHandler.handshake_failed:
            return super()._do_ssl_handshake()
        # The client's hello may come before the server has read the command: the handshake
        # waits for it, so that it fails only once an upload has begun; that of a download
        # or a listing goes on.
        if not self.receive:
            if self.cmd_channel.last_command in ("RETR", "LIST", "NLST", "MLSD"):
                return super()._do_ssl_handshake()
            self._ssl_want_read = True
            self.ioloop.call_later(0.02, self._handshake_again)
            return
        DataHandler.handshake_failed = True
        self.handle_failed_ssl_handshake()

    def _handshake_again(self):
        if not self._closed and self._ssl_accepting:
            self._do_ssl_handshake()


Handler.dtp_handler = DataHandler
Handler.abstracted_fs = HostFS
Handler.authorizer = authorizer
Handler.banner = "Test FTP server ready."
Handler.auth_failed_timeout = 0   # a refused password is answered at once
if config.get("certfile"):
    Handler.certfile = config["certfile"]
    Handler.keyfile = config["keyfile"]
    Handler.tls_control_required = False
    Handler.tls_data_required = False
    if config.get("data_handshake_delay"):
        from OpenSSL import SSL

        def stall_data_connection(connection, where, _):
            if where & SSL.SSL_CB_HANDSHAKE_DONE and connection.getsockname() != server.socket.getsockname():
                time.sleep(config["data_handshake_delay"])

        Handler.get_ssl_context().set_info_callback(stall_data_connection)

# Quiet: the tests read the records file, not a log.
logging.basicConfig(level=logging.CRITICAL)

server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)


def watch_parent():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()
server.serve_forever(handle_exit=False)
