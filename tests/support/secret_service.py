#!/usr/bin/python3
"""A desktop keyring for the tests: the Secret Service on the session bus named by
DBUS_SESSION_BUS_ADDRESS, with one collection ("login", the default) that is locked or
not, and unlock prompts that answer as the test says.

One argument, a folder the test shares with it:
  state.json  {"locked": bool, "items": [{"attributes": {...}, "label": ..., "secret": ...}]}
              read at the start (missing: unlocked, no items) and written after every
              change, so a service started again holds the same items (locked as the
              file says)
  answer      how the next unlock prompt ends, read when the prompt is shown:
              "unlock" (the keyring is unlocked), "dismiss" (the prompt is dismissed at
              once, as when it cannot be shown or is cancelled), "wait" (it stands until
              the caller dismisses it, or until the answer becomes "unlock" or "dismiss",
              as a seller answers late) or "stuck" (it never ends: a Dismiss is taken and
              nothing comes of it, so the caller's call never comes back); missing:
              "dismiss"
  events      one line per call as it comes: the method's name, then for SearchItems
              the key attribute searched for ("SearchItems kivopassword")
  pid         its process number, so that the test can make it go away
Only the "plain" session algorithm is offered.  Prints "ready" once it owns its name.
"""
import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

folder = sys.argv[1]
STATE = os.path.join(folder, "state.json")
PREFIX = "org.freedesktop.Secret."
ROOT = "/org/freedesktop/secrets"
COLLECTION = ROOT + "/collection/login"
PROPS = dbus.PROPERTIES_IFACE


def event(text):
    with open(os.path.join(folder, "events"), "a", encoding="utf-8") as f:
        f.write(text + "\n")


def answer():
    try:
        with open(os.path.join(folder, "answer"), encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return "dismiss"


class SecretError(dbus.DBusException):
    def __init__(self, name, text):
        super().__init__(text, name=name)


def locked_error():
    return SecretError(PREFIX + "Error.IsLocked", "The collection is locked")


class WithProperties(dbus.service.Object):
    interface = ""

    def properties(self):
        return {}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties() if interface in ("", self.interface) else {}

    @dbus.service.method(PROPS, in_signature="ssv")
    def Set(self, interface, name, value):
        pass

    @dbus.service.signal(PROPS, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


class Item(WithProperties):
    interface = PREFIX + "Item"

    def __init__(self, keyring, number, attributes, label, secret):
        self.keyring = keyring
        self.path = "%s/%d" % (COLLECTION, number)
        self.attributes, self.label, self.secret = attributes, label, secret
        super().__init__(keyring.bus, self.path)

    def properties(self):
        return {"Locked": dbus.Boolean(self.keyring.locked),
                "Attributes": dbus.Dictionary(self.attributes, signature="ss"),
                "Label": dbus.String(self.label),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    def value(self, session):
        return (dbus.ObjectPath(session), dbus.ByteArray(b""),
                dbus.ByteArray(self.secret.encode("utf-8")), "text/plain")

    @dbus.service.method(PREFIX + "Item", in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        event("GetSecret")
        if self.keyring.locked:
            raise locked_error()
        return self.value(session)

    @dbus.service.method(PREFIX + "Item", in_signature="(oayays)")
    def SetSecret(self, secret):
        event("SetSecret")
        if self.keyring.locked:
            raise locked_error()
        self.secret = bytes(secret[2]).decode("utf-8")
        self.keyring.save()

    @dbus.service.method(PREFIX + "Item", out_signature="o")
    def Delete(self):
        event("Delete")
        if self.keyring.locked:
            raise locked_error()
        self.keyring.items.remove(self)
        self.remove_from_connection()
        self.keyring.save()
        return dbus.ObjectPath("/")


class Prompt(dbus.service.Object):
    def __init__(self, keyring, number, objects):
        self.keyring, self.objects, self.done, self.stuck = keyring, objects, False, False
        super().__init__(keyring.bus, "%s/prompt/%d" % (ROOT, number))

    def finish(self, dismissed):
        if self.done:
            return False
        self.done = True
        # As the desktop keyring daemon does: the objects unlocked, none when dismissed.
        if not dismissed:
            self.keyring.set_locked(False)
        unlocked = [] if dismissed else self.objects
        self.Completed(dismissed, dbus.Array(unlocked, signature="o", variant_level=1))
        return False

    @dbus.service.method(PREFIX + "Prompt", in_signature="s")
    def Prompt(self, window_id):
        how = answer()
        event("Prompt " + how)
        self.stuck = how == "stuck"
        if how not in ("wait", "stuck"):
            GLib.idle_add(self.finish, how != "unlock")
        elif how == "wait":
            GLib.timeout_add(50, self.answered_late)

    def answered_late(self):
        how = answer()
        if self.done or how not in ("unlock", "dismiss"):
            return not self.done
        self.finish(how != "unlock")
        return False

    @dbus.service.method(PREFIX + "Prompt")
    def Dismiss(self):
        event("Dismiss")
        if not self.stuck:
            GLib.idle_add(self.finish, True)

    @dbus.service.signal(PREFIX + "Prompt", signature="bv")
    def Completed(self, dismissed, result):
        pass


class Collection(WithProperties):
    interface = PREFIX + "Collection"
    SUPPORTS_MULTIPLE_OBJECT_PATHS = True

    def __init__(self, keyring):
        self.keyring = keyring
        super().__init__(keyring.bus, COLLECTION)
        # Also where the default alias names it, as the desktop keyring daemon has it.
        self.add_to_connection(keyring.bus, ROOT + "/aliases/default")

    def properties(self):
        return {"Items": dbus.Array([i.path for i in self.keyring.items], signature="o"),
                "Label": dbus.String("Login"), "Locked": dbus.Boolean(self.keyring.locked),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(PREFIX + "Collection", in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return [i.path for i in self.keyring.matching(attributes)]

    @dbus.service.method(PREFIX + "Collection", in_signature="a{sv}(oayays)b",
                         out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        event("CreateItem")
        if self.keyring.locked:
            raise locked_error()
        attributes = dict(properties.get(PREFIX + "Item.Attributes", {}))
        label = str(properties.get(PREFIX + "Item.Label", ""))
        value = bytes(secret[2]).decode("utf-8")
        same = [i for i in self.keyring.items if i.attributes == attributes]
        if replace and same:
            item = same[0]
            item.label, item.secret = label, value
        else:
            item = self.keyring.add(attributes, label, value)
        self.keyring.save()
        return item.path, dbus.ObjectPath("/")


class Service(WithProperties):
    interface = PREFIX + "Service"

    def __init__(self, bus):
        self.bus = bus
        super().__init__(bus, ROOT)
        self.items, self.count, self.prompts, self.sessions = [], 0, 0, 0
        state = {"locked": False, "items": []}
        if os.path.exists(STATE):
            with open(STATE, encoding="utf-8") as f:
                state = json.load(f)
        self.locked = state["locked"]
        for i in state["items"]:
            self.add(i["attributes"], i["label"], i["secret"])
        self.collection = Collection(self)

    def add(self, attributes, label, secret):
        self.count += 1
        item = Item(self, self.count, attributes, label, secret)
        self.items.append(item)
        return item

    def save(self):
        state = {"locked": self.locked,
                 "items": [{"attributes": i.attributes, "label": i.label, "secret": i.secret}
                           for i in self.items]}
        with open(STATE + ".new", "w", encoding="utf-8") as f:
            json.dump(state, f)
        os.replace(STATE + ".new", STATE)

    def set_locked(self, locked):
        self.locked = locked
        self.save()

    def matching(self, attributes):
        return [i for i in self.items
                if all(i.attributes.get(k) == v for k, v in attributes.items())]

    def properties(self):
        return {"Collections": dbus.Array([COLLECTION], signature="o")}

    @dbus.service.method(PREFIX + "Service", in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, parameters):
        event("OpenSession " + algorithm)
        if algorithm != "plain":
            raise SecretError("org.freedesktop.DBus.Error.NotSupported", "plain only")
        self.sessions += 1
        path = "%s/session/%d" % (ROOT, self.sessions)
        return dbus.String("", variant_level=1), dbus.ObjectPath(path)

    @dbus.service.method(PREFIX + "Service", in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        event("SearchItems " + attributes.get("key", ""))
        found = [i.path for i in self.matching(attributes)]
        empty = dbus.Array([], signature="o")
        if self.locked:
            return empty, dbus.Array(found, signature="o")
        return dbus.Array(found, signature="o"), empty

    @dbus.service.method(PREFIX + "Service", in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        event("Unlock")
        if not self.locked:
            return objects, dbus.ObjectPath("/")
        self.prompts += 1
        prompt = Prompt(self, self.prompts, objects)
        return dbus.Array([], signature="o"), dbus.ObjectPath(prompt._object_path)

    @dbus.service.method(PREFIX + "Service", in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        event("Lock")
        self.set_locked(True)
        return objects, dbus.ObjectPath("/")

    @dbus.service.method(PREFIX + "Service", in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        event("GetSecrets")
        if self.locked:
            return dbus.Dictionary({}, signature="o(oayays)")
        return dbus.Dictionary({i.path: i.value(session) for i in self.items if i.path in items},
                               signature="o(oayays)")

    @dbus.service.method(PREFIX + "Service", in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(COLLECTION if name == "default" else "/")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    # Started by the bus on demand, or by the test on the bus it names.
    bus = dbus.StarterBus() if "DBUS_STARTER_ADDRESS" in os.environ else dbus.SessionBus()
    with open(os.path.join(folder, "pid"), "w", encoding="utf-8") as f:
        f.write(str(os.getpid()))
    service = Service(bus)
    name = dbus.service.BusName("org.freedesktop.secrets", bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    loop.run()
    del name, service


main()
