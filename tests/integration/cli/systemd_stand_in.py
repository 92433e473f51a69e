"""A stand-in for the systemd user manager on a private bus: python3-dbusmock's
systemd template with the calls it lacks, run by an interpreter that has
python3-dbusmock (the system's). Every call is written to the log file.

    systemd_stand_in.py BUS_ADDRESS UNIT_FOLDER LOG_FILE [refuse-start]

Prints "ready" once the manager answers, then lives as long as the mock does."""

import os
import subprocess
import sys
import time

import dbus

MANAGER = "org.freedesktop.systemd1"
MANAGER_PATH = "/org/freedesktop/systemd1"
MANAGER_IFACE = MANAGER + ".Manager"


def stand_in_methods(unit_folder):
    # Reload loads and unloads units by the files in the user's unit folder;
    # LoadUnit knows only loaded units; enabling only records its call.
    reload = f"""
import os
folder = {unit_folder!r}
present = set(f for f in os.listdir(folder) if f.endswith('.service')) if os.path.isdir(folder) else set()
for name in present - set(self.units):
    self.AddMockUnit(name)
for name in set(self.units) - present:
    self.RemoveObject(self.units.pop(name))
"""
    load = """
if args[0] not in self.units:
    raise dbus.exceptions.DBusException('Unit %s not found.' % args[0], name='org.freedesktop.systemd1.NoSuchUnit')
ret = self.units[args[0]]
"""
    return [("Reload", "", "", reload), ("LoadUnit", "s", "o", load),
            ("EnableUnitFiles", "asbb", "ba(sss)", "ret = (False, [])"),
            ("DisableUnitFiles", "asb", "a(sss)", "ret = []")]


def main():
    address, unit_folder, log_file = sys.argv[1:4]
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
    mock = subprocess.Popen([sys.executable, "-m", "dbusmock", "--session", "--template", "systemd",
                             "--logfile", log_file], env=env, stdin=subprocess.DEVNULL)
    bus = dbus.bus.BusConnection(address)
    deadline = time.monotonic() + 20
    while not bus.name_has_owner(MANAGER):
        if time.monotonic() > deadline or mock.poll() is not None:
            sys.exit("the systemd template did not come up")
        time.sleep(0.05)
    control = dbus.Interface(bus.get_object(MANAGER, MANAGER_PATH), "org.freedesktop.DBus.Mock")
    for name, in_sig, out_sig, code in stand_in_methods(unit_folder):
        control.AddMethod(MANAGER_IFACE, name, in_sig, out_sig, code)
    if "refuse-start" in sys.argv[4:]:
        control.AddMethod(MANAGER_IFACE, "StartUnit", "ss", "o",
                          "raise dbus.exceptions.DBusException('Access denied', "
                          "name='org.freedesktop.DBus.Error.AccessDenied')")
    print("ready", flush=True)
    mock.wait()


if __name__ == "__main__":
    main()
