"""libkreq.so against the simulator process: a program linking the library sets
an equalizer band, the simulated driver holds it, the user's band keys hold it,
and vexoctl --library kreq reads it back through the library's dispatch tables."""

import os
import sqlite3
import threading
import unittest

from cli_sandbox import Sandbox, wait_for


class KreqAgainstTheSimulatorTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.env["BRIVANOR_AUDIO_BACKEND"] = "null"
        self.sandbox.install_board()
        self.sandbox.start_simulator()

    def kreq(self, *words):
        return self.sandbox.run(["vexoctl", "--library", "kreq", *words])

    def test_a_band_set_through_the_library_reaches_the_driver_the_keys_and_vexoctl(self):
        r = self.sandbox.run(["kreq_set_band", "2", "3.456"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, "band 2: 125 Hz, 3.456 dB\n")

        dsp = self.sandbox.sim_ctl("dump", "dsp")
        self.assertEqual(dsp.returncode, 0, dsp.stderr)
        self.assertIn("125Hz/3.456dB", dsp.stdout.splitlines()[0])

        key = r"Software\Brivanor\Settings\EQ\Band3"
        stored = self.sandbox.run(["brvreg", "--user", "get", key, "Gainx1001"])
        self.assertEqual(stored.stdout.strip(), "number 345", stored.stderr)

        r = self.kreq("call", "SimpleEQ", "Init", "1", "10", "--then", "call", "SimpleEQ",
                      "LoadBandSettingsFromRegistry", "0", "--then", "--value", "call", "SimpleEQ", "GetEqGain", "2")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines(), ["0", "0", "3.45"])

    def test_failures_and_usage_errors_keep_the_convention(self):
        init = ["call", "SimpleEQ", "Init", "1", "10", "--then"]
        cases = [
            # (words, exit code, text on standard error)
            (["--json", "call", "SimpleEQ", "GetEqGain", "12"], 1, "there are no bands before Init"),
            (init + ["call", "SimpleEQ", "SetEqGain", "10", "1"], 1, "band 10 is outside 0..9"),
            (init + ["call", "SimpleEQ", "SetEqGain", "0", "nan"], 1, "finite"),
            (["call", "SimpleQE", "GetBandCount"], 2, "did you mean"),
            (["get", "SimpleEQ", "Bypass"], 1, "E_NOTIMPL"),
            (["call", "SimpleEQ", "GetBandCount", "--then", "--library", "other", "get", "X", "Y"], 2, "same --library"),
        ]
        for words, code, text in cases:
            with self.subTest(words=words):
                r = self.kreq(*words)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(text, r.stderr)
        # A library is named, never reached by a path.
        r = self.sandbox.run(["vexoctl", "--library", "../kreq", "get", "SimpleEQ", "Bypass"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("letters, digits", r.stderr)

    def test_without_a_driver_init_says_so(self):
        for name in os.listdir(self.sandbox.device_dir()):
            os.remove(os.path.join(self.sandbox.device_dir(), name))
        r = self.sandbox.run(["kreq_set_band", "0", "1"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("Init failed", r.stderr)
        self.assertIn("no equalizer driver was found", r.stderr)


class KreqBesideTheServerTest(unittest.TestCase):
    """kreq in a program and the engine on the bus store the same user band keys:
    the last whole-table save wins and no table is ever a mixture of the two."""

    SERVER_GAIN, LIBRARY_GAIN = 1.5, -2.25

    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.env["BRIVANOR_AUDIO_BACKEND"] = "null"
        self.sandbox.start_codec_and_bus()
        # A client holding the Application keeps the engine's equalizer between runs.
        self.sandbox.spawn(["vexoctl", "watch", "--init"], "watch.log")
        self.assertTrue(wait_for(lambda: self.sandbox.engine_pid() != 0))
        for band in range(10):
            r = self.server("call", "EQ", "SetEqGain", str(band), "0", str(self.SERVER_GAIN))
            self.assertEqual(r.returncode, 0, r.stderr)

    def server(self, *words):
        return self.sandbox.run(["vexoctl", *words])

    def server_saves(self, times):
        for _ in range(times):
            r = self.server("call", "EQ", "SaveSettingsToRegistry", "kRegUser")
            self.assertEqual(r.returncode, 0, r.stderr)

    def library_saves(self, times):
        words = ["call", "SimpleEQ", "Init", "1", "10"]
        for band in range(10):
            words += ["--then", "call", "SimpleEQ", "SetEqGain", str(band), str(self.LIBRARY_GAIN)]
        for _ in range(times):
            words += ["--then", "call", "SimpleEQ", "SaveBandSettingsToRegistry", "0"]
        r = self.sandbox.run(["vexoctl", "--library", "kreq", *words], timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)

    def stored_gains(self):
        """The ten bands' stored gains, read straight from the user's database."""
        database = self.sandbox.path("config", "brivanor", "user.db")
        with sqlite3.connect(database) as db:
            self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
        gains = []
        for band in range(1, 11):
            r = self.sandbox.run(["brvreg", "--user", "get", rf"Software\Brivanor\Settings\EQ\Band{band}",
                                  "Gainx1001"])
            self.assertEqual(r.returncode, 0, r.stderr)
            gains.append(r.stdout.strip())
        return gains

    def test_the_last_save_wins_whichever_engine_made_it(self):
        server, library = ["number 150"] * 10, ["number -225"] * 10
        for save, expected in ((self.server_saves, server), (self.library_saves, library),
                               (self.server_saves, server)):
            with self.subTest(save=save.__name__):
                save(1)
                self.assertEqual(self.stored_gains(), expected)

    def test_saves_at_the_same_time_leave_one_whole_table(self):
        errors = []

        def guarded(save, times):
            try:
                save(times)
            except AssertionError as error:
                errors.append(error)

        threads = [threading.Thread(target=guarded, args=(self.server_saves, 15)),
                   threading.Thread(target=guarded, args=(self.library_saves, 60))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(errors, [])
        gains = self.stored_gains()
        self.assertIn(gains, (["number 150"] * 10, ["number -225"] * 10))


if __name__ == "__main__":
    unittest.main()
