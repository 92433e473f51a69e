"""What VexoSrv says about itself, read from its standard error under a private
bus: the driver it found or, when it was started before the simulator, that it
found none and where it looked; that a driver which comes later is not picked up
until the next Application; its start, its stop and why, the settings it saved;
and nothing while nothing happens."""

import os
import signal
import time
import unittest

from cli_sandbox import Sandbox, wait_for


class EngineLogTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.install_board()
        self.sandbox.start_bus()

    def log(self):
        return self.sandbox.read("engine.log")

    def vexoctl(self, *args):
        return self.sandbox.run(["vexoctl", *args])

    def wait_for_log(self, text, timeout=15):
        return wait_for(lambda: text in self.log(), timeout=timeout)

    def test_an_engine_started_before_the_simulator_says_so_and_finds_it_next_time(self):
        # The engine comes up first: nothing to find.
        r = self.vexoctl("get", "Application", "DriverPresent")
        self.assertEqual(r.stdout.split()[-1:], ["0"], r.stdout + r.stderr)
        self.assertTrue(self.wait_for_log("no codec device found"), self.log())
        line = next(l for l in self.log().splitlines() if "no codec device found" in l)
        self.assertTrue(line.startswith("VexoSrv: warning: no codec device found: looked in "), line)
        self.assertIn(self.sandbox.device_dir() + " (No such file or directory)", line)
        self.assertIn(self.sandbox.path("runtime", "kdrv22a"), line)
        self.assertIn("start the driver (kdrv22a-sim serve) first", line)

        # A simulator started now is not seen by the Application that exists. The
        # engine of the first call ends first: a watcher that came to it while it
        # was ending would follow it to a new engine, started after the simulator.
        self.assertTrue(wait_for(lambda: self.sandbox.engine_pid() == 0))
        watcher = self.sandbox.spawn(["vexoctl", "watch", "--init"], "watch.log")
        self.assertTrue(wait_for(lambda: self.sandbox.engine_pid() != 0))
        self.sandbox.start_simulator()
        time.sleep(0.5)
        self.assertEqual(self.vexoctl("get", "Application", "DriverPresent").stdout.split()[-1:], ["0"])

        # The next Application looks again, once the engine has ended.
        watcher.terminate()
        watcher.wait()
        self.assertTrue(self.wait_for_log("ended\n"), self.log())
        self.assertTrue(wait_for(lambda: self.sandbox.engine_pid() == 0))
        r = self.vexoctl("get", "Application", "DriverPresent")
        self.assertEqual(r.stdout.split()[-1:], ["1"], r.stdout + r.stderr)
        self.assertTrue(self.wait_for_log("found the codec's driver: device " +
                                          os.path.join(self.sandbox.device_dir(), "kdrv22a0")), self.log())

    def test_start_stop_and_saved_settings_are_told_once_each(self):
        self.sandbox.start_simulator()
        watcher = self.sandbox.spawn(["vexoctl", "watch", "--init"], "watch.log")
        self.assertTrue(wait_for(lambda: self.sandbox.engine_pid() != 0))
        self.assertTrue(self.wait_for_log("initialised:"), self.log())
        settled = self.log()
        # Ticks run every few hundred milliseconds; none of them is logged.
        time.sleep(1.5)
        self.assertEqual(self.log(), settled)

        # The driver going away and coming back is told once each.
        self.assertEqual(self.sandbox.sim_ctl("stop").returncode, 0)
        self.assertTrue(self.wait_for_log("the driver stopped answering"), self.log())
        self.assertEqual(self.sandbox.sim_ctl("resume").returncode, 0)
        self.assertTrue(self.wait_for_log("the driver answers again"), self.log())

        watcher.terminate()
        watcher.wait()
        self.assertTrue(self.wait_for_log("ended\n"), self.log())
        lines = self.log().splitlines()
        expected_in_order = [
            "VexoSrv: found the codec's driver: device ",
            "VexoSrv: serving com.brivanor.VexoSrv on the session bus (pid ",
            "VexoSrv: initialised: 1 codec(s), 6 jack(s) from the settings, driver version ",
            "VexoSrv: warning: the driver stopped answering (device ",
            "VexoSrv: the driver answers again (device ",
            "VexoSrv: settings saved: ",
            "VexoSrv: the Application is released",
            "VexoSrv: stopping: no client has held an object for 500 ms",
            "VexoSrv: ended",
        ]
        found = [next((i for i, l in enumerate(lines) if l.startswith(start)), -1) for start in expected_in_order]
        self.assertNotIn(-1, found, "\n".join(lines))
        # The discovery line and the serving line may come in either order.
        self.assertEqual(found[1:], sorted(found[1:]), "\n".join(lines))
        for start in expected_in_order:
            self.assertEqual(sum(l.startswith(start) for l in lines), 1, start + "\n" + "\n".join(lines))

    def test_a_signal_is_named_as_the_reason_to_stop(self):
        self.sandbox.start_simulator()
        watcher = self.sandbox.spawn(["vexoctl", "watch", "--init"], "watch.log")
        self.assertTrue(wait_for(lambda: self.sandbox.engine_pid() != 0))
        self.assertTrue(self.wait_for_log("initialised:"), self.log())
        os.kill(self.sandbox.engine_pid(), signal.SIGTERM)
        self.assertTrue(self.wait_for_log("VexoSrv: ended"), self.log())
        self.assertIn("VexoSrv: stopping: SIGTERM\n", self.log())
        self.assertIn("VexoSrv: settings saved: ", self.log())
        watcher.terminate()
        watcher.wait()


if __name__ == "__main__":
    unittest.main()
