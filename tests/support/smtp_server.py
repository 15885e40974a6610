#!/usr/bin/python3
"""SMTP server for the tests, on 127.0.0.1 and a free port.

Started by tests/support/python_server.cpp with one argument, a JSON object:
  records   file that gets one JSON line per event, written before the event is answered:
              {"event": "command", "verb": "MAIL", "arg": "FROM:<a@b>"}
              {"event": "auth", "mechanism": "LOGIN", "login": ..., "password": ...}
              {"event": "message", "mail_from": ..., "mail_options": [...], "rcpt_tos": [...],
               "data": ..., "parsed": {...}}
            "parsed" is the message as Python's MIME parser (email package, default policy)
            reads it: "from", "to", "cc" as lists of [display name, address], "subject"
            decoded, "text" the decoded body, "header_ascii" whether the raw header is all
            ASCII, "defects" the parser's complaints about the message and its address
            headers
  ident     text of the greeting after the host name ("220 localhost <ident>")
  certfile, keyfile
            when given, STARTTLS is offered
  tls_from_start
            with certfile: TLS from the first byte of each connection instead (no
            STARTTLS; AUTH then needs no STARTTLS)
  port      the port to listen on; 0 or absent: a free one
  drop_after_data
            the message is taken (recorded) and the connection ends without a reply to
            its end
  auth      list of mechanisms to offer ("LOGIN", "PLAIN"); empty: no AUTH
  user, password
            the credentials AUTH accepts
  auth_over_plain
            offer AUTH before STARTTLS too (by default only over TLS)
  smtputf8  offer SMTPUTF8 (addresses and header in UTF-8); without it a command that is
            not ASCII is refused
  refuse    {recipient: reply}: RCPT TO of that recipient gets the reply
  replies   {verb: reply}: every command of that verb gets the reply; MAIL, RCPT and
            DATA are still carried out, other verbs are not
Prints the port on stdout once the server listens.  Ends when stdin closes.
"""
import asyncio
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult

config = json.loads(sys.argv[1])
records = open(config["records"], "a", encoding="utf-8")
replies = {verb.upper(): reply for verb, reply in config.get("replies", {}).items()}
refused = config.get("refuse", {})


def record(**event):
    records.write(json.dumps(event) + "\n")
    records.flush()


mechanisms = [m.upper() for m in config.get("auth", [])]


class Handler:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if not mechanisms:   # the server lists an empty AUTH line otherwise
            responses = [line for line in responses if not line.startswith("250-AUTH")]
        return responses

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return replies.get("MAIL", "250 OK")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in refused:
            return refused[address]
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return replies.get("RCPT", "250 OK")

    async def handle_DATA(self, server, session, envelope):
        record(event="message", mail_from=envelope.mail_from, mail_options=envelope.mail_options,
               rcpt_tos=envelope.rcpt_tos, data=envelope.content.decode("utf-8", "replace"),
               parsed=parsed(envelope.content))
        if config.get("drop_after_data"):
            server.transport.abort()
        return replies.get("DATA", "250 Message accepted")


def parsed(content):
    """The message as the email package reads it (UTF-8 header fields as RFC 6532 allows)."""
    head = content.split(b"\r\n\r\n", 1)[0]
    message = email.message_from_string(content.decode("utf-8", "replace"), policy=email.policy.default)
    out = {"header_ascii": head.isascii(),
           "defects": [type(d).__name__ for d in message.defects],
           "subject": str(message.get("Subject", "")),
           "text": message.get_content() if message.get_content_maintype() == "text" else None}
    for name in ("From", "To", "Cc"):
        header = message.get(name)
        if header is None:
            continue
        out[name.lower()] = [[a.display_name, a.addr_spec] for a in header.addresses]
        out["defects"] += [type(d).__name__ for d in header.defects]
    return out


def authenticator(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode("utf-8", "replace")
    password = auth_data.password.decode("utf-8", "replace")
    record(event="auth", mechanism=mechanism, login=login, password=password)
    accepted = login == config.get("user") and password == config.get("password")
    return AuthResult(success=accepted, handled=False)


class RecordingSMTP(SMTP):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        for verb, method in list(self._smtp_methods.items()):
            self._smtp_methods[verb] = self._recorded(verb, method)

    def _recorded(self, verb, method):
        async def run(arg):
            record(event="command", verb=verb, arg=arg)
            if verb in replies and verb not in ("MAIL", "RCPT", "DATA"):
                await self.push(replies[verb])
                return
            await method(arg)
        return run


tls_context = None
if config.get("certfile"):
    tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls_context.load_cert_chain(config["certfile"], config["keyfile"])
from_start = tls_context is not None and config.get("tls_from_start", False)

excluded = [m for m in ("LOGIN", "PLAIN") if m not in mechanisms]


def make_protocol():
    return RecordingSMTP(
        Handler(), hostname="localhost", ident=config.get("ident", "ESMTP test server"),
        tls_context=None if from_start else tls_context, authenticator=authenticator,
        auth_require_tls=not (from_start or config.get("auth_over_plain", False)),
        enable_SMTPUTF8=config.get("smtputf8", False),
        auth_exclude_mechanism=excluded, loop=loop)


logging.basicConfig(level=logging.CRITICAL)
loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
server = loop.run_until_complete(loop.create_server(make_protocol, "127.0.0.1", config.get("port", 0),
                                                   ssl=tls_context if from_start else None))
print(server.sockets[0].getsockname()[1], flush=True)


def watch_parent():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()
loop.run_forever()
