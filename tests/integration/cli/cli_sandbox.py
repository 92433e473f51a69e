"""A private world for one command-line test: its own XDG directories, settings
files and device directory, and (on request) the simulated codec and a session
bus that activates VexoSrv from the build. Every process started in it carries
VEXO_SANDBOX=<its directory>, and all of them are ended when the sandbox closes.

The build and source folders come from VEXO_BUILD_DIR and VEXO_SOURCE_DIR (set by
CTest)."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

BUILD_DIR = os.environ.get("VEXO_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("VEXO_SOURCE_DIR", "")
BIN_DIR = os.path.join(BUILD_DIR, "bin")
BUS_NAME = "com.brivanor.VexoSrv"


def program(name):
    return os.path.join(BIN_DIR, name)


def processes_marked(name, value):
    """Pids of live processes whose environment holds name=value."""
    mark = f"{name}={value}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if mark in environ:
            found.append(int(entry))
    return found


def describe(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f"{pid}: " + f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return f"{pid}: (gone)"


def end_processes(pids, grace=3.0):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + grace
    for pid in pids:
        while time.monotonic() < deadline and os.path.exists(f"/proc/{pid}/environ"):
            try:
                if os.waitpid(pid, os.WNOHANG)[0] == pid:
                    break
            except ChildProcessError:
                pass
            time.sleep(0.02)
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Sandbox:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vexo-cli-")
        for sub in ("home", "config", "data", "state", "runtime", "services"):
            os.makedirs(os.path.join(self.dir, sub))
        os.chmod(os.path.join(self.dir, "runtime"), 0o700)
        self.env = {k: os.environ[k] for k in ("PATH", "LANG", "TMPDIR") if k in os.environ}
        self.env.update(
            HOME=self.path("home"),
            XDG_CONFIG_HOME=self.path("config"),
            XDG_DATA_HOME=self.path("data"),
            XDG_STATE_HOME=self.path("state"),
            XDG_RUNTIME_DIR=self.path("runtime"),
            BRIVANOR_MACHINE_DB=self.path("machine.db"),
            KDRV22A_DEVICE_DIR=self.device_dir(),
            VEXOSRV_INI=self.path("VexoSrv.ini"),
            VEXOSRV_LOG="stderr",
            VEXO_SANDBOX=self.dir,
        )
        self.children = []

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def device_dir(self):
        return self.path("devices")

    def close(self):
        end_processes(processes_marked("VEXO_SANDBOX", self.dir))
        for child in self.children:
            if child.poll() is None:
                child.kill()
            child.wait()
            if child.stdout is not None:
                child.stdout.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- running programs ---

    def run(self, argv, timeout=20, env=None, stdin=None):
        """Runs a program of the build (or one on PATH) to its end."""
        argv = list(argv)
        if os.path.exists(program(argv[0])):
            argv[0] = program(argv[0])
        return subprocess.run(argv, env=dict(self.env, **(env or {})), capture_output=True, text=True,
                              timeout=timeout, stdin=subprocess.DEVNULL if stdin is None else stdin)

    def spawn(self, argv, log_name, env=None):
        """Starts a program in the background with standard output and error to a file."""
        argv = list(argv)
        if os.path.exists(program(argv[0])):
            argv[0] = program(argv[0])
        log = open(self.path(log_name), "wb")
        child = subprocess.Popen(argv, env=dict(self.env, **(env or {})), stdout=log, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL)
        log.close()
        self.children.append(child)
        return child

    def read(self, name):
        with open(self.path(name), encoding="utf-8", errors="replace") as f:
            return f.read()

    # --- the simulated codec ---

    def install_board(self, board="default.json"):
        r = self.run(["kdrv22a-sim", "install", "--board", self.board(board),
                      "--machine-db", self.env["BRIVANOR_MACHINE_DB"]])
        if r.returncode != 0:
            raise RuntimeError("kdrv22a-sim install failed: " + r.stderr)

    def board(self, board):
        return board if "/" in board else os.path.join(SOURCE_DIR, "boards", board)

    def start_simulator(self, board="default.json"):
        self.spawn(["kdrv22a-sim", "serve", "--board", self.board(board), "--dir", self.device_dir()],
                   "simulator.log")
        if not wait_for(lambda: os.path.exists(self.device_dir() + ".ctl")):
            raise RuntimeError("the simulator did not come up: " + self.read("simulator.log"))

    def sim_ctl(self, *words):
        return self.run(["kdrv22a-sim", "ctl", "--dir", self.device_dir(), *words])

    def start_codec_and_bus(self, board="default.json"):
        """The whole world of a client: the board's settings, the simulator, and the bus."""
        self.install_board(board)
        self.start_simulator(board)
        self.start_bus()

    # --- the private session bus ---

    def start_bus(self, served=None):
        """A private session bus whose activation of VexoSrv runs `served` (the
        build's VexoSrv by default); the engine's standard error goes to
        engine.log."""
        with open(self.path("bus.conf"), "w") as f:
            f.write(f"""<busconfig>
  <type>session</type>
  <listen>unix:tmpdir={self.path("runtime")}</listen>
  <servicedir>{self.path("services")}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        with open(self.path("services", BUS_NAME + ".service"), "w") as f:
            f.write(f"[D-BUS Service]\nName={BUS_NAME}\nExec={served or program('VexoSrv')}\n")
        log = open(self.path("engine.log"), "wb")
        bus = subprocess.Popen(["dbus-daemon", "--config-file=" + self.path("bus.conf"), "--nofork",
                                "--print-address=1"], env=self.env, stdout=subprocess.PIPE, stderr=log,
                               stdin=subprocess.DEVNULL)
        log.close()
        self.children.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        return address

    def bus_ask(self, method, name=BUS_NAME):
        r = self.run(["dbus-send", "--session", "--print-reply=literal", "--reply-timeout=2000",
                      "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus." + method,
                      "string:" + name])
        return r.stdout.split()[-1] if r.returncode == 0 and r.stdout.split() else ""

    def engine_pid(self):
        answer = self.bus_ask("GetConnectionUnixProcessID")
        return int(answer) if answer.isdigit() else 0


def interpreter_with_dbusmock():
    """The first Python that has python3-dbusmock (the system's, when CTest's own
    interpreter is another)."""
    for candidate in ("python3", "/usr/bin/python3"):
        try:
            if subprocess.run([candidate, "-c", "import dbus, dbusmock"], capture_output=True).returncode == 0:
                return candidate
        except OSError:
            pass
    return None


def wait_for(condition, timeout=10.0, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()
