"""libVexoCtrl.so against the simulator process with a twenty-band driver: a
program linking the library sets every band, the simulated driver holds them, the
user's band keys hold them, and vexoctl --library VexoCtrl reads them back."""

import unittest

from cli_sandbox import Sandbox

TWENTY = [55, 77, 110, 156, 220, 311, 400, 440, 622, 880,
          1244, 1700, 2400, 3500, 4500, 5000, 7000, 9000, 14000, 19000]


class VexoCtrlAgainstTheSimulatorTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        with open(self.sandbox.board("default.json")) as f:
            text = f.read()
        self.assertIn('"eqBands": 10', text)
        self.board = self.sandbox.path("twenty-bands.json")
        with open(self.board, "w") as f:
            f.write(text.replace('"eqBands": 10', '"eqBands": 20'))
        self.sandbox.install_board(self.board)
        self.sandbox.start_simulator(self.board)

    def vexoctrl(self, *words):
        return self.sandbox.run(["vexoctl", "--library", "VexoCtrl", "call", "Application", "Init", "--then", *words])

    def test_twenty_bands_set_through_the_library_reach_the_driver_the_keys_and_vexoctl(self):
        gains = [str(i * 0.5 + 0.456) for i in range(20)]
        r = self.sandbox.run(["vexoctrl_set_bands", *gains])
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 20, r.stdout)
        self.assertEqual(lines[0], "band 0: 55 Hz, 0.456 dB")
        self.assertEqual(lines[19], "band 19: 19000 Hz, 9.956 dB")

        dsp = self.sandbox.sim_ctl("dump", "dsp")
        self.assertEqual(dsp.returncode, 0, dsp.stderr)
        bands = dsp.stdout.splitlines()[0].split(":", 1)[1].split()
        self.assertEqual(bands, [f"{hz}Hz/{float(g):g}dB" for hz, g in zip(TWENTY, gains)])

        for band, stored in [(1, "number 45"), (17, "number 845"), (20, "number 995")]:
            key = rf"Software\Brivanor\Settings\EQ\Band{band}"
            r = self.sandbox.run(["brvreg", "--user", "get", key, "Gainx1001"])
            self.assertEqual(r.stdout.strip(), stored, r.stderr)
        r = self.sandbox.run(["brvreg", "--user", "get", r"Software\Brivanor\Settings\EQ\Band17", "Flags1"])
        self.assertEqual(r.stdout.strip(), "number 130832", r.stderr)  # 0x1FF10

        # A new process: Init sends the default row again, the keys bring the gains back.
        r = self.vexoctrl("call", "Application/EQ", "LoadSettingsFromRegistry", "kRegUser",
                          "--then", "--value", "get", "Application/EQ/EQBands/16", "Gain", "0",
                          "--then", "--value", "get", "Application/EQ/EQBands/16", "Flags", "0",
                          "--then", "--value", "get", "Application/EQ/EQBands", "Count")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split()[-3:], ["0", str(0x1FF10), "20"])

    def test_bad_input_keeps_the_convention(self):
        cases = [
            # (words, exit code, text on standard error)
            (["put", "Application/EQ/EQBands/3", "Gain", "0", "nan"], 1, "finite"),
            (["put", "Application/EQ/EQBands/3", "Bandwidth", "0", "inf"], 1, "finite"),
            (["get", "Application/EQ/EQBands/20", "Gain", "0"], 1, "out of range"),
            (["call", "EQBand", "Init", "1", "0", "20"], 1, "outside 0..19"),
            (["call", "EQ", "Init", "1", "21"], 1, "band keys"),
        ]
        for words, code, text in cases:
            with self.subTest(words=words):
                r = self.vexoctrl(*words)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(text, r.stderr)


if __name__ == "__main__":
    unittest.main()
