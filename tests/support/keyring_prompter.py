#!/usr/bin/python3
"""The desktop side of the desktop keyring daemon (gnome-keyring-daemon) in the tests:
the prompter that shows its unlock prompts, answering them as the test says, and a look
into the keyring for the test's checks.

On the session bus named by DBUS_SESSION_BUS_ADDRESS it runs the mock prompter of the
keyring's prompt library (gcr), which a daemon whose GNOME_KEYRING_TEST_PROMPTER names it
uses in place of the desktop's, and prints "ready <its bus name>".  Then it answers one
line of standard input with one line:
  answer unlock <password>   the next prompt is answered with the password (the keyring
                             is unlocked): "ok", or "pending" while an answer given
                             before is still waiting for its prompt
  answer dismiss             the next prompt is dismissed: the same
  delay <ms>                 the answers come this long after their prompt shows: "ok"
  prompts                    how many prompts were shown: "<n>" (a prompt with no answer
                             given is dismissed, as one that cannot be shown)
  locked                     whether the default collection is locked: "1" or "0"
  secret <key> <password>    the secret of the item whose "key" attribute is <key>, as
                             JSON ("null": none), read after unlocking the keyring with its
                             password through the daemon's own interface
"""
import ctypes
import json
import sys

import dbus
from gi.repository import GLib

PREFIX = "org.freedesktop.Secret."
ROOT = "/org/freedesktop/secrets"

unexpected = 0


def on_log(domain, level, message, *args):
    # The mock prompter complains of a prompt it was given no answer for, and dismisses it.
    global unexpected
    if "not expected" in message:
        unexpected += 1


GLib.log_set_handler("Gcr", GLib.LogLevelFlags.LEVEL_CRITICAL, on_log)

gcr = ctypes.CDLL("libgcr-base-3.so.1")
gcr.gcr_mock_prompter_start.restype = ctypes.c_char_p
gcr.gcr_mock_prompter_is_expecting.restype = ctypes.c_int
answered = 0   # answers the prompts took


def service():
    bus = dbus.SessionBus()
    return bus, dbus.Interface(bus.get_object("org.freedesktop.secrets", ROOT), PREFIX + "Service")


def default_collection(bus, secrets):
    return secrets.ReadAlias("default")


def locked():
    bus, secrets = service()
    path = default_collection(bus, secrets)
    properties = dbus.Interface(bus.get_object("org.freedesktop.secrets", path), dbus.PROPERTIES_IFACE)
    return bool(properties.Get(PREFIX + "Collection", "Locked"))


def secret(key, password):
    bus, secrets = service()
    _, session = secrets.OpenSession("plain", dbus.String("", variant_level=1))
    daemon = dbus.Interface(bus.get_object("org.freedesktop.secrets", ROOT),
                            "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface")
    daemon.UnlockWithMasterPassword(default_collection(bus, secrets),
                                    (session, b"", password.encode("utf-8"), "text/plain"))
    found, _ = secrets.SearchItems({"key": key})
    if not found:
        return None
    item = dbus.Interface(bus.get_object("org.freedesktop.secrets", found[0]), PREFIX + "Item")
    return bytes(item.GetSecret(session)[2]).decode("utf-8")


def main():
    global answered
    print("ready", gcr.gcr_mock_prompter_start().decode(), flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        # The mock prompter tells only whether an answer is still waiting: one is given at a time.
        pending = bool(gcr.gcr_mock_prompter_is_expecting())
        if words[0] == "answer":
            if pending:
                reply = "pending"
            else:
                if words[1] == "unlock":
                    gcr.gcr_mock_prompter_expect_password_ok(words[2].encode("utf-8"), ctypes.c_void_p(0))
                else:
                    gcr.gcr_mock_prompter_expect_password_cancel()
                answered += 1
                reply = "ok"
        elif words[0] == "delay":
            gcr.gcr_mock_prompter_set_delay_msec(int(words[1]))
            reply = "ok"
        elif words[0] == "prompts":
            reply = str(answered - pending + unexpected)
        elif words[0] == "locked":
            reply = "1" if locked() else "0"
        elif words[0] == "secret":
            reply = json.dumps(secret(words[1], words[2]))
        else:
            reply = "unknown"
        print(reply, flush=True)


main()
