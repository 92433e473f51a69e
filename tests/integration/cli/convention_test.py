"""The one command-line convention, walked for every program of the suite:
--help and -h print usage on standard output and exit 0; --version prints one
line "<program> <version>"; a usage error exits 2 with one line saying what is
wrong and one pointing at --help; a failure exits 1 with one line that says what
to do; standard output carries results only. VexoSrv keeps its own switch rules:
an argument it does not know is named in a warning and the server starts."""

import os
import unittest

from cli_sandbox import Sandbox

VERSION = os.environ.get("VEXO_VERSION", "1.0")


def lines(text):
    return text.splitlines()


class ConventionTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        # A bus address where no bus listens: a client has nothing to reach.
        self.no_bus = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self.sandbox.path("no-bus")}

    def run_program(self, argv, env=None):
        return self.sandbox.run(argv, env=env)

    def test_help_prints_usage_on_standard_output(self):
        for program in ("vexoctl", "brvreg", "kdrv22a-sim", "VexoSrv", "VexoMon"):
            for switch in ("--help", "-h"):
                with self.subTest(program=program, switch=switch):
                    r = self.run_program([program, switch], env=self.no_bus)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertTrue(r.stdout.lower().startswith("usage: " + program.lower()), r.stdout)
                    self.assertEqual(r.stderr, "")

    def test_version_is_one_line(self):
        for program in ("vexoctl", "brvreg", "kdrv22a-sim", "VexoSrv", "VexoMon"):
            with self.subTest(program=program):
                r = self.run_program([program, "--version"], env=self.no_bus)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, f"{program} {VERSION}\n", ""))

    def test_usage_errors_exit_2_with_two_lines(self):
        cases = [
            ("vexoctl", ["frobnicate"]),
            ("vexoctl", ["get"]),
            ("vexoctl", ["--no-such-option", "get", "Application", "Version"]),
            ("brvreg", ["frobnicate"]),
            ("brvreg", ["--nope", "export"]),
            ("brvreg", ["get", "K"]),
            ("kdrv22a-sim", []),
            ("kdrv22a-sim", ["serve"]),
            ("kdrv22a-sim", ["serve", "--board", "x.json", "--seed", "many"]),
            ("kdrv22a-sim", ["ctl", "--colour", "red", "jacks"]),
        ]
        for program, args in cases:
            with self.subTest(program=program, args=args):
                r = self.run_program([program, *args], env=self.no_bus)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stdout, "")
                err = lines(r.stderr)
                self.assertEqual(len(err), 2, r.stderr)
                self.assertTrue(err[0].startswith(program + ": "), r.stderr)
                self.assertEqual(err[1], f"Try '{program} --help' for more information.")

    def test_failures_exit_1_with_what_to_do(self):
        missing_db = self.sandbox.path("missing.db")
        cases = [
            # program, arguments, environment, words the message must hold
            ("vexoctl", ["get", "Application", "Version"], self.no_bus, []),
            ("brvreg", ["--db", missing_db, "get", "K", "V"], {}, [missing_db]),
            ("kdrv22a-sim", ["ctl", "--dir", self.sandbox.path("nowhere"), "jacks"], {}, ["kdrv22a-sim serve"]),
            ("kdrv22a-sim", ["check", "--board", self.sandbox.path("none.json")], {}, ["none.json"]),
            ("VexoSrv", [], self.no_bus, ["no session bus", "DBUS_SESSION_BUS_ADDRESS"]),
        ]
        for program, args, env, words in cases:
            with self.subTest(program=program, args=args):
                r = self.run_program([program, *args], env=env)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stdout, "")
                err = lines(r.stderr)
                self.assertEqual(len(err), 1, r.stderr)
                self.assertTrue(err[0].startswith(program + ": "), r.stderr)
                for word in words:
                    self.assertIn(word, err[0])

    def test_vexosrv_names_an_unknown_switch_and_starts_anyway(self):
        # With no bus the start then fails, which shows it was attempted.
        r = self.run_program(["VexoSrv", "--bogus", "-Embedding"], env=self.no_bus)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(r.stdout, "")
        err = lines(r.stderr)
        self.assertEqual(len(err), 3, r.stderr)
        self.assertIn("'--bogus'", err[0])
        self.assertIn("'-Embedding'", err[1])
        self.assertIn("no session bus", err[2])
        for line in err:
            self.assertTrue(line.startswith("VexoSrv: "), line)


class SimulatorControlTest(unittest.TestCase):
    """kdrv22a-sim ctl against a running simulator: a command the simulator
    refuses is a failure, one line on standard error that ends its line."""

    def test_refused_commands_are_one_whole_line(self):
        with Sandbox() as sandbox:
            sandbox.start_simulator()
            for words in (["plug", "99", "headphone"], ["frobnicate"], ["noise", "500"]):
                with self.subTest(words=words):
                    r = sandbox.sim_ctl(*words)
                    self.assertEqual((r.returncode, r.stdout), (1, ""), r.stderr)
                    self.assertTrue(r.stderr.startswith("kdrv22a-sim: "), r.stderr)
                    self.assertTrue(r.stderr.endswith("\n"), repr(r.stderr))
                    self.assertEqual(len(lines(r.stderr)), 1, r.stderr)
            r = sandbox.sim_ctl("plug", "front-green", "headphone")
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertTrue(r.stdout.endswith("\n"), repr(r.stdout))


class VexoctlStatusTest(unittest.TestCase):
    """vexoctl against a real engine: a positive status other than S_FALSE (a
    driver error a member returns) is a warning on standard error and exit 3."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.start_codec_and_bus()

    def test_driver_error_status_is_a_warning_and_exit_3(self):
        r = self.sandbox.run(["vexoctl", "get", "Application", "DockPresent"])
        self.assertEqual((r.returncode, r.stderr), (0, ""), "with the driver answering")
        self.assertEqual(self.sandbox.sim_ctl("stop").returncode, 0)
        r = self.sandbox.run(["vexoctl", "get", "Application", "DockPresent"])
        self.assertEqual(r.returncode, 3, r.stdout + r.stderr)
        self.assertTrue(r.stderr.startswith("vexoctl: "), r.stderr)
        self.assertNotIn("0x", r.stdout)


if __name__ == "__main__":
    unittest.main()
