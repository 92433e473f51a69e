"""The engine on the simulated codec's sound card, as a person uses it: the wake-up
silence heard at Init, and the speaker volume through MSMixer with vexoctl, seen by
amixer and changed by it, and aplay failing rather than hanging when the simulator
freezes."""

import re
import signal
import subprocess
import time
import unittest

from cli_sandbox import Sandbox, wait_for


class SoundCardTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.install_board()
        self.sandbox.start_simulator()
        self.simulator = self.sandbox.children[-1]
        config = self.sandbox.path("asound.conf")
        r = self.sandbox.run(["kdrv22a-sim", "alsa-config", "--dir", self.sandbox.device_dir()])
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(config, "w") as f:
            f.write(r.stdout)
        self.sandbox.env.update(ALSA_CONFIG_PATH=config, BRIVANOR_AUDIO_BACKEND="alsa")
        self.sandbox.start_bus()

    def run_ok(self, *argv):
        r = self.sandbox.run(list(argv))
        self.assertEqual(r.returncode, 0, f"{argv}: {r.stdout}{r.stderr}")
        return r.stdout

    def master(self):
        """amixer's view of the card's master volume: its step."""
        out = self.run_ok("amixer", "-D", "brivanor", "sget", "Master")
        return [int(v) for v in re.findall(r"Playback (\d+) \[", out)]

    def test_init_plays_the_wake_up_silence_on_the_card(self):
        self.run_ok("vexoctl", "call", "Application", "Init")
        report = self.run_ok("kdrv22a-sim", "ctl", "--dir", self.sandbox.device_dir(), "card")
        match = re.search(r"playback: (\d+) frames at 48000 Hz, 2 channels\nchannel 0: silent\nchannel 1: silent",
                          report)
        self.assertIsNotNone(match, report)
        self.assertGreaterEqual(int(match.group(1)), 1024)

    def test_the_speaker_volume_is_the_cards_master_control(self):
        # The engine lives while a client holds it.
        self.sandbox.spawn(["vexoctl", "watch", "--init"], "watch.log")
        self.assertTrue(wait_for(lambda: "watching the events" in self.sandbox.read("watch.log")),
                        self.sandbox.read("watch.log"))
        self.run_ok("vexoctl", "call", "MSMixer", "SetVolumeControl", "40000")
        self.assertEqual(self.master(), [19, 19])
        self.assertEqual(self.run_ok("vexoctl", "--value", "call", "MSMixer", "ReadVolumeControl").strip(), "40000")
        self.run_ok("amixer", "-D", "brivanor", "sset", "Master", "31")
        self.assertEqual(self.run_ok("vexoctl", "--value", "call", "MSMixer", "ReadVolumeControl").strip(), "65535")
        # A volume the mixer cannot take is refused, and nothing changes.
        r = self.sandbox.run(["vexoctl", "call", "MSMixer", "SetVolumeControl", "70000"])
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("Error setting mixer volume control", r.stderr)
        self.assertEqual(self.master(), [31, 31])

    def test_a_stream_on_a_frozen_simulator_ends_with_an_error(self):
        tone = self.sandbox.path("tone.wav")
        self.run_ok("sox", "-D", "-n", "-r", "48000", "-c", "2", "-b", "16", tone, "synth", "10", "sine", "440")
        player = subprocess.Popen(["aplay", "-D", "brivanor", tone], env=self.sandbox.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        self.sandbox.children.append(player)
        time.sleep(0.5)
        self.simulator.send_signal(signal.SIGSTOP)
        try:
            started = time.monotonic()
            _, err = player.communicate(timeout=8)
            self.assertNotEqual(player.returncode, 0)
            self.assertIn("error", err)
            self.assertLess(time.monotonic() - started, 5)
        finally:
            self.simulator.send_signal(signal.SIGCONT)


if __name__ == "__main__":
    unittest.main()
