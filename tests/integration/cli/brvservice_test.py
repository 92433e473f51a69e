"""brvservice as a person or the effects library uses it: the install, start, stop
and remove flows against a stand-in of the systemd user manager (python3-dbusmock's
systemd template on the sandbox's bus), the service under a manager's notification
socket, and the service in a console taking passthrough commands through its pipe
while it plays the simulated card's capture."""

import os
import signal
import socket
import subprocess
import time
import unittest

from cli_sandbox import Sandbox, interpreter_with_dbusmock, program, wait_for

UNIT = "BrvService.service"


STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "systemd_stand_in.py")


def brvservice_built():
    return os.path.exists(program("brvservice"))


@unittest.skipUnless(brvservice_built(), "brvservice is not built")
class FlowsTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.env.update(BRVSERVICE_LOG="stderr", BRVSERVICE_LOG_LEVEL="debug")
        self.address = self.sandbox.start_bus()
        self.unit_folder = self.sandbox.path("config", "systemd", "user")

    def start_manager(self, *options):
        python = interpreter_with_dbusmock()
        if python is None:
            self.skipTest("python3-dbusmock is not installed (scripts/setup.sh installs it)")
        self.calls_log = self.sandbox.path("manager-calls.log")
        manager = subprocess.Popen([python, STAND_IN, self.address, self.unit_folder, self.calls_log, *options],
                                   env=self.sandbox.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   stdin=subprocess.DEVNULL, text=True)
        self.sandbox.children.append(manager)
        self.assertEqual(manager.stdout.readline(), "ready\n")

    def brv(self, *args):
        r = self.sandbox.run(["brvservice", *args], timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def calls(self, method):
        """The manager's calls of `method`, each as the text of its arguments."""
        with open(self.calls_log) as f:
            return [line.split(" " + method + " ", 1)[1].strip() for line in f if " " + method + " " in line]

    def test_install_start_stop_remove_as_each_flow_prints_them(self):
        self.start_manager()
        self.assertEqual(self.brv("-install"),
                         "Brivanor Service installed.\nBrivanor Service start pending.\nService Started.\n")
        with open(os.path.join(self.unit_folder, UNIT)) as f:
            unit = f.read()
        for line in ("Description=Brivanor Service", "Type=notify", f'ExecStart="{program("brvservice")}"',
                     "WantedBy=default.target"):
            self.assertIn(line + "\n", unit)
        self.assertEqual(len(self.calls("EnableUnitFiles")), 1)
        self.assertIn(UNIT, self.calls("EnableUnitFiles")[0])

        steps = [
            (["-install"], "CreateService\tfailed - File exists (0x11)\n"),
            (["-stop"], "Stopping Brivanor Service.\nBrivanor Service\tstopped.\n"),
            (["-stop"], ""),  # a stopped service refuses the control: nothing is printed
            (["-start"], "Brivanor Service start pending.\nService Started.\n"),
            (["-remove"], "Stopping Brivanor Service.\nBrivanor Service stopped.\nBrivanor Service removed.\n"),
            (["-remove"], "OpenService failed - Unit BrvService.service not found. (0x2)\n"),
            (["-stop"], "OpenService failed -\tUnit BrvService.service not found. (0x2)\n"),
            (["-start"], "CreateService\tfailed - Unit BrvService.service not found. (0x2)\n"),
        ]
        for args, expected in steps:
            self.assertEqual(self.brv(*args), expected, args)
        self.assertFalse(os.path.exists(os.path.join(self.unit_folder, UNIT)))
        self.assertEqual(len(self.calls("DisableUnitFiles")), 1)

    def test_a_manager_that_refuses_to_start(self):
        self.start_manager("refuse-start")
        self.assertEqual(self.brv("-install"),
                         "Brivanor Service installed.\nCreateService\tfailed - Access denied (0xd)\n"
                         "Brivanor Service open service manager.\n\nService not started. \n")

    def test_without_a_manager_every_flow_says_so(self):
        for args, start in ((["-start"], "OpenSCManager failed - "), (["-install"], "OpenSCManager failed - "),
                            (["-stop"], "OpenSCManager failed\t- "), (["-remove"], "OpenSCManager failed\t- ")):
            out = self.brv(*args)
            self.assertTrue(out.startswith(start), (args, out))
            self.assertTrue(out.endswith(")\n") and out.count("\n") == 1, (args, out))
        self.assertFalse(os.path.exists(os.path.join(self.unit_folder, UNIT)))

    def test_a_unit_folder_that_cannot_be_written(self):
        self.start_manager()
        os.makedirs(self.sandbox.path("config"), exist_ok=True)
        with open(self.sandbox.path("config", "systemd"), "w") as f:
            f.write("not a folder")
        out = self.brv("-install")
        self.assertTrue(out.startswith("CreateService\tfailed - "), out)
        self.assertEqual(self.calls("EnableUnitFiles"), [])

    def test_usage(self):
        for switch in ("-h", "-help"):
            out = self.brv(switch)
            self.assertTrue(out.startswith("\nBrvService -help or -h       to display the options\n"), out)
            self.assertEqual(len(out.splitlines()), 9)

    def test_a_client_without_a_running_service(self):
        self.assertEqual(self.brv("-startpassthru"), "CLIENT INIT FAILED WITH !\n")


@unittest.skipUnless(brvservice_built(), "brvservice is not built")
class ServiceModeTest(unittest.TestCase):
    """Under the manager: the status reports on its notification socket, and the
    stop control (SIGTERM) ending the body within about a second."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.env.update(BRVSERVICE_LOG="stderr", BRVSERVICE_LOG_LEVEL="debug")
        self.sandbox.start_bus()

    def test_reports_then_stops_on_the_stop_control(self):
        path = self.sandbox.path("runtime", "notify")
        notify = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(notify.close)
        notify.bind(path)
        notify.settimeout(10)
        child = self.sandbox.spawn(["brvservice"], "service.log", env={"NOTIFY_SOCKET": path})
        got = []
        while "READY=1" not in "".join(got):
            got.append(notify.recv(4096).decode())
        self.assertEqual(got, ["STATUS=start pending (checkpoint 1, wait hint 3000 ms)\nEXTEND_TIMEOUT_USEC=3000000",
                               "STATUS=start pending (checkpoint 2, wait hint 3000 ms)\nEXTEND_TIMEOUT_USEC=3000000",
                               "READY=1\nSTATUS=running"])
        self.assertTrue(wait_for(lambda: os.path.exists(self.sandbox.path("runtime", "BrvPipe"))))
        started = time.monotonic()
        child.send_signal(signal.SIGTERM)
        self.assertEqual(child.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - started, 2.5)
        self.assertEqual(notify.recv(4096).decode(), "STOPPING=1\nSTATUS=stop pending (checkpoint 3)")
        self.assertEqual(notify.recv(4096).decode(), "STATUS=stopped")
        log = self.sandbox.read("service.log")
        self.assertIn("BrvService: debug: SERVICE_CONTROL_STOP\n", log)
        self.assertNotIn("error", log)
        self.assertFalse(os.path.exists(self.sandbox.path("runtime", "BrvPipe")))

    def test_outside_a_manager_the_dispatcher_fails_as_an_event(self):
        r = self.sandbox.run(["brvservice"])
        self.assertEqual((r.returncode, r.stdout), (0, ""))
        self.assertIn("BrvService: error: BrvService error:\t107: StartServiceCtrlDispatcher failed.", r.stderr)

    def test_a_manager_that_refuses_the_status_report(self):
        r = self.sandbox.run(["brvservice"], env={"NOTIFY_SOCKET": self.sandbox.path("runtime", "gone")})
        self.assertEqual(r.returncode, 0)
        self.assertIn("SetServiceStatus", r.stderr)
        self.assertNotIn("beginning callback loop", r.stderr)


@unittest.skipUnless(brvservice_built(), "brvservice is not built")
class ConsoleTest(unittest.TestCase):
    """-debug on the simulated card, commanded from other processes as the effects
    library does."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.install_board()
        self.sandbox.start_simulator()
        r = self.sandbox.run(["kdrv22a-sim", "alsa-config", "--dir", self.sandbox.device_dir()])
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.sandbox.path("asound.conf"), "w") as f:
            f.write(r.stdout)
        self.sandbox.env.update(ALSA_CONFIG_PATH=self.sandbox.path("asound.conf"), BRVSERVICE_LOG="stderr",
                                BRVSERVICE_LOG_LEVEL="debug")
        self.sandbox.start_bus()

    def start_console(self, env=None):
        child = self.sandbox.spawn(["brvservice", "-debug", "params", "ignored"], "console.log", env=env)
        self.assertTrue(wait_for(lambda: "beginning callback loop" in self.sandbox.read("console.log")),
                        self.sandbox.read("console.log"))
        return child

    def send(self, *args):
        r = self.sandbox.run(["brvservice", *args])
        self.assertEqual((r.returncode, r.stdout), (0, ""), r.stderr)

    def log_count(self, line):
        return self.sandbox.read("console.log").count("BrvService: debug: " + line + "\n")

    def wait_callbacks(self, count):
        self.assertTrue(wait_for(lambda: self.log_count("call the callback function.") >= count),
                        self.sandbox.read("console.log"))

    def test_passthrough_on_and_off_through_the_pipe_and_ctrl_c(self):
        child = self.start_console()
        for n, args in enumerate((["/startpassthru"], ["-StartPassThru"], ["-startpassthru", "extra"],
                                  ["-startpassthru"]), start=1):
            self.send(*args)
            self.wait_callbacks(n)
        self.assertTrue(wait_for(lambda: self.log_count("StartBuffers: Play Buffers") == 1))
        self.assertEqual(self.log_count("InitDirectSound"), 1)  # started once
        time.sleep(0.5)
        card = self.sandbox.sim_ctl("card").stdout
        self.assertIn("2 channels", card)

        # The process stopped for a second: both rings run over and are restored.
        child.send_signal(signal.SIGSTOP)
        time.sleep(1.0)
        child.send_signal(signal.SIGCONT)
        self.assertTrue(wait_for(lambda: self.log_count("StartBuffers: Play Buffers") >= 2),
                        self.sandbox.read("console.log"))

        self.send("-stoppassthru")
        self.assertTrue(wait_for(lambda: self.log_count("FreeDirectSound") == 1))
        self.send("-stoppassthru")
        self.assertTrue(wait_for(lambda: self.log_count("Stop") == 2))
        self.assertEqual(self.log_count("FreeDirectSound"), 1)

        started = time.monotonic()
        child.send_signal(signal.SIGINT)
        self.assertEqual(child.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - started, 3)
        log = self.sandbox.read("console.log")
        self.assertIn("\nDebugging BrvService\n", log)
        self.assertIn("Stopping Brivanor Service\n", log)
        self.assertIn("BrvService: debug: cService::Stop\n", log)
        self.assertIn("BrvService: debug: exiting callback loop.\n", log)

    def test_vexosrv_is_loaded_only_when_the_machine_tree_asks(self):
        self.sandbox.run(["brvreg", "--machine", "set", "Software\\Brivanor\\Service", "bVexoSrvLoad", "number",
                          "0"])
        child = self.start_console()
        time.sleep(0.5)
        self.assertEqual(self.sandbox.engine_pid(), 0)
        self.assertNotIn("VexoSrv", self.sandbox.read("engine.log"))
        child.send_signal(signal.SIGINT)
        self.assertEqual(child.wait(timeout=10), 0)

        r = self.sandbox.run(["brvreg", "--machine", "set", "Software\\Brivanor\\Service", "bVexoSrvLoad", "number",
                              "1"])
        self.assertEqual(r.returncode, 0, r.stderr)
        child = self.start_console()
        self.assertTrue(wait_for(lambda: "initialised:" in self.sandbox.read("engine.log"), timeout=20),
                        self.sandbox.read("engine.log"))
        child.send_signal(signal.SIGINT)
        self.assertEqual(child.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
