"""A stand-in for logind on a private system bus: python3-dbusmock's logind
template with one session, run by an interpreter that has python3-dbusmock (the
system's). It starts the bus itself, prints its address, then "ready" once the
session is there, and takes one command a line on standard input, answering
"done" after each:

    logind_stand_in.py FOLDER SESSION_ID active|inactive [--no-logind]

    activate      the session becomes the active one on its seat
    deactivate    another session takes the seat
    lock, unlock  the session's Lock and Unlock signals
    locked-hint   its LockedHint property changes

With --no-logind the bus runs without logind on it. Ends the bus and the mock
when standard input closes."""

import os
import signal
import subprocess
import sys
import time

import dbus

LOGIND = "org.freedesktop.login1"
MOCK = "org.freedesktop.DBus.Mock"
SESSION = "org.freedesktop.login1.Session"


def start_bus(folder):
    config = os.path.join(folder, "system-bus.conf")
    with open(config, "w") as f:
        f.write(f"""<busconfig>
  <type>system</type>
  <listen>unix:tmpdir={folder}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    address = bus.stdout.readline().decode().strip()
    if not address:
        sys.exit("dbus-daemon gave no address")
    return bus, address


def main():
    # Ended by a signal, it still ends the bus and the mock it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    folder, session_id, state = sys.argv[1:4]
    bus_process, address = start_bus(folder)
    children = [bus_process]
    print(address, flush=True)
    try:
        if "--no-logind" not in sys.argv[4:]:
            env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=address)
            children.append(subprocess.Popen([sys.executable, "-m", "dbusmock", "--system", "--template", "logind"],
                                             env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL))
            bus = dbus.bus.BusConnection(address)
            deadline = time.monotonic() + 20
            while not bus.name_has_owner(LOGIND):
                if time.monotonic() > deadline or children[-1].poll() is not None:
                    sys.exit("the logind template did not come up")
                time.sleep(0.05)
            manager = dbus.Interface(bus.get_object(LOGIND, "/org/freedesktop/login1"), MOCK)
            path = manager.AddSession(session_id, "seat0", dbus.UInt32(os.getuid()), "user", state == "active")
            session = bus.get_object(LOGIND, path)
            mock = dbus.Interface(session, MOCK)
        print("ready", flush=True)
        locked = False
        for line in sys.stdin:
            command = line.strip()
            if command == "activate":
                mock.UpdateProperties(SESSION, {"Active": True, "State": "active"})
            elif command == "deactivate":
                mock.UpdateProperties(SESSION, {"Active": False, "State": "online"})
            elif command in ("lock", "unlock"):
                mock.EmitSignal(SESSION, command.capitalize(), "", [])
            elif command == "locked-hint":
                locked = not locked
                mock.UpdateProperties(SESSION, {"LockedHint": locked})
            else:
                print("unknown: " + command, flush=True)
                continue
            print("done", flush=True)
    finally:
        for child in reversed(children):
            child.terminate()
            child.wait()


if __name__ == "__main__":
    main()
