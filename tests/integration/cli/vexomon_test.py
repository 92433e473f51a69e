"""VexoMon against real parts: the simulator process, a logind stand-in
(python3-dbusmock's logind template on a private system bus), and the engine
activated on a private session bus. Its session becoming active re-applies the
user's settings once, other changes of the session do nothing, without logind
it applies once and exits 0, a second monitor in the same session exits 0 at
once, and the re-apply goes through the engine, else libkreq.so, else the
program's own band engine and S/PDIF restore."""

import os
import shutil
import subprocess
import time
import unittest

from cli_sandbox import Sandbox, interpreter_with_dbusmock, program, wait_for

STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "logind_stand_in.py")
SESSION = "c7"
CONNECT = "Session change - CONSOLE CONNECT!"
OTHER = "Session change - X"
NO_LOGIND = "Couldn't find terminal services - exiting!"
ALREADY = "Already running in this session - exiting!"


@unittest.skipUnless(os.path.exists(program("VexoMon")), "VexoMon is not built")
class VexoMonTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.env.update(VEXOMON_LOG="stderr", VEXOMON_LOG_LEVEL="debug", XDG_SESSION_ID=SESSION,
                                BRIVANOR_AUDIO_BACKEND="null")
        # No session bus unless a case starts one: the engine cannot be created.
        self.sandbox.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + self.sandbox.path("no-session-bus")
        self.sandbox.install_board()
        self.sandbox.start_simulator()
        self.monitor_log = "vexomon.log"

    # --- the parts around it ---

    def start_logind(self, state="inactive", *options):
        python = interpreter_with_dbusmock()
        if python is None:
            self.skipTest("python3-dbusmock is not installed (scripts/setup.sh installs it)")
        folder = self.sandbox.path("system-bus")
        os.makedirs(folder, exist_ok=True)
        self.logind = subprocess.Popen([python, STAND_IN, folder, SESSION, state, *options], env=self.sandbox.env,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
        self.addCleanup(self.end_logind)
        self.sandbox.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.logind.stdout.readline().strip()
        self.assertEqual(self.logind.stdout.readline(), "ready\n")

    def end_logind(self):
        if self.logind.stdin.closed:
            return
        self.logind.stdin.close()
        self.logind.wait(timeout=10)
        self.logind.stdout.close()

    def switch(self, command):
        self.logind.stdin.write(command + "\n")
        self.logind.stdin.flush()
        self.assertEqual(self.logind.stdout.readline(), "done\n")

    def reapplies(self):
        """Re-applies the codec has seen: each asks for its S/PDIF capabilities once."""
        log = self.sandbox.sim_ctl("log", "1000").stdout
        return log.count("IOCTL_QUERY_SPDIF_CAPS")

    def monitor_says(self):
        return self.sandbox.read(self.monitor_log).splitlines()

    def traces(self, text):
        return sum(1 for line in self.monitor_says() if line.endswith(text))

    def start_monitor(self, argv0="VexoMon", applied=None):
        """Starts the monitor and waits for its first re-apply (by default: the
        codec asked for its S/PDIF capabilities once more)."""
        before = self.reapplies()
        monitor = self.sandbox.spawn([argv0], self.monitor_log)
        # At start it re-applies, then it listens for its session.
        applied = applied or (lambda: self.reapplies() > before)
        self.assertTrue(wait_for(applied, timeout=20), self.sandbox.read(self.monitor_log))
        time.sleep(0.5)
        self.assertIsNone(monitor.poll(), self.sandbox.read(self.monitor_log))
        return monitor

    def stop(self, monitor):
        monitor.terminate()
        self.assertEqual(monitor.wait(timeout=5), 0)

    def brvreg(self, *words):
        r = self.sandbox.run(["brvreg", "--user", *words])
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.strip()

    def store_spdif_choice(self, enabled, rate):
        self.brvreg("set", r"Software\Brivanor\Settings", "CPL_SpdifTransmitterEnabledByUser", "bytes",
                    "%02x" % enabled)
        self.brvreg("set", r"Software\Brivanor\Settings", "CPL_FixedDigitalOutRate", "number", str(rate))

    def digital(self):
        dsp = self.sandbox.sim_ctl("dump", "dsp").stdout
        return next(line for line in dsp.splitlines() if line.startswith("digital:"))

    def maps_kreq(self, monitor):
        with open(f"/proc/{monitor.pid}/maps") as f:
            return "libkreq.so" in f.read()

    # --- the session ---

    def test_the_session_becoming_active_reapplies_once_and_other_changes_do_nothing(self):
        self.start_logind("inactive")
        monitor = self.start_monitor()
        self.assertEqual(self.reapplies(), 1)

        for command in ("lock", "unlock", "locked-hint", "deactivate"):
            with self.subTest(command=command):
                before = self.traces(OTHER)
                self.switch(command)
                self.assertTrue(wait_for(lambda: self.traces(OTHER) == before + 1), self.monitor_says())
        self.assertEqual(self.traces(CONNECT), 0)
        self.assertEqual(self.reapplies(), 1)

        # A switch back to this session: one re-apply.
        self.switch("activate")
        self.assertTrue(wait_for(lambda: self.traces(CONNECT) == 1), self.monitor_says())
        self.assertTrue(wait_for(lambda: self.reapplies() == 2))
        time.sleep(0.3)
        self.assertEqual(self.reapplies(), 2)
        # Another change while active is no connect.
        self.switch("locked-hint")
        self.assertTrue(wait_for(lambda: self.traces(OTHER) == 5), self.monitor_says())
        self.assertEqual(self.reapplies(), 2)
        self.stop(monitor)

    def test_without_logind_it_applies_once_and_exits_0(self):
        self.store_spdif_choice(1, 44100)
        for options in (("--no-logind",), None):
            with self.subTest(options=options):
                if options:
                    self.start_logind("active", *options)
                else:
                    # No system bus at all.
                    self.sandbox.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + self.sandbox.path("no-system-bus")
                before = self.reapplies()
                r = self.sandbox.run(["VexoMon"], timeout=30)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stderr.rstrip().endswith(NO_LOGIND), r.stderr)
                self.assertEqual(self.reapplies(), before + 1)
                self.assertIn("spdif on rate 44100", self.digital())

    def test_a_second_monitor_in_the_same_session_exits_0_at_once(self):
        self.start_logind("active")
        monitor = self.start_monitor()
        started = time.monotonic()
        r = self.sandbox.run(["VexoMon"], timeout=10)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertLess(time.monotonic() - started, 3)
        self.assertTrue(r.stderr.rstrip().endswith(ALREADY), r.stderr)
        self.assertEqual(self.reapplies(), 1)
        self.stop(monitor)
        # Its lock went with it.
        monitor = self.start_monitor()
        self.stop(monitor)

    # --- who re-applies ---

    def test_the_engine_when_it_can_be_created_and_kreq_is_never_loaded(self):
        self.store_spdif_choice(1, 44100)
        self.sandbox.start_bus()
        self.start_logind("active")
        monitor = self.start_monitor(applied=lambda: "rate 44100" in self.digital())
        self.assertIn("serving com.brivanor.VexoSrv", self.sandbox.read("engine.log"))  # the bus started it
        self.assertFalse(self.maps_kreq(monitor))
        self.stop(monitor)

    def test_kreq_without_the_engine_else_the_built_in_pieces(self):
        # A copy of the program in a folder without libkreq.so has only its own pieces.
        alone = self.sandbox.path("alone")
        os.makedirs(alone)
        shutil.copy2(program("VexoMon"), alone)
        for argv0, kreq in ((program("VexoMon"), True), (os.path.join(alone, "VexoMon"), False)):
            with self.subTest(kreq=kreq):
                # The driver holds another band table and S/PDIF record; the user
                # has a S/PDIF choice and no band keys (nor has the driver's tree).
                r = self.sandbox.run(["kreq_set_band", "0", "5"])
                self.assertEqual(r.returncode, 0, r.stderr)
                self.brvreg("delete", "--tree", r"Software\Brivanor\Settings")
                self.store_spdif_choice(1 if kreq else 0, 44100 if kreq else 32000)
                self.start_logind("active")
                monitor = self.start_monitor(argv0)
                self.assertEqual(self.maps_kreq(monitor), kreq)
                self.assertIn("spdif %s rate %d" % (("on", 44100) if kreq else ("off", 32000)), self.digital())
                # The default table, sent to the driver and saved for the user.
                self.assertIn("62Hz/0dB", self.sandbox.sim_ctl("dump", "dsp").stdout.splitlines()[0])
                self.assertEqual(self.brvreg("get", r"Software\Brivanor\Settings\EQ\Band1", "Freq1"), "number 62")
                self.stop(monitor)
                self.end_logind()

if __name__ == "__main__":
    unittest.main()
