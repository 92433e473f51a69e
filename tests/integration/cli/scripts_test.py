"""scripts/run.sh, the jack demo, run on this build with no display and nothing to
read: each plugged device is sensed and reported, and every process it starts (the
simulator, the private bus, the sense display, the session monitor and its logind
stand-in, and the VexoSrv the bus starts for it) has ended by the time the script has, whether it runs to its end, is
interrupted by Ctrl-C (SIGINT to its whole process group), or gets SIGINT or
SIGTERM alone; --interactive takes its commands from standard input. Its processes are found by the sandbox folder in their
environment, so the engine started by the bus is found too."""

import os
import select
import signal
import subprocess
import shutil
import tempfile
import time
import unittest

from cli_sandbox import BUILD_DIR, SOURCE_DIR, describe, end_processes, processes_marked


class RunScriptTest(unittest.TestCase):
    def start(self, *args, stdin=subprocess.DEVNULL):
        self.work = tempfile.mkdtemp(prefix="vexo-run-")
        self.sandbox = os.path.join(self.work, "sandbox")
        self.addCleanup(self.clean_up)
        env = {k: os.environ[k] for k in ("PATH", "LANG", "TMPDIR") if k in os.environ}
        env.update(HOME=self.work, BUILD_DIR=BUILD_DIR, SANDBOX=self.sandbox, VEXO_NO_SETUP="1")
        # A session of its own, so that Ctrl-C can be sent to its process group alone.
        self.script = subprocess.Popen([os.path.join(SOURCE_DIR, "scripts", "run.sh"), *args], env=env,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                       stdin=stdin, start_new_session=True)
        self.output = b""

    def left_behind(self):
        return processes_marked("SANDBOX", self.sandbox)

    def clean_up(self):
        end_processes(self.left_behind())
        if self.script.poll() is None:
            os.killpg(self.script.pid, signal.SIGKILL)
            self.script.wait()
        self.script.stdout.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def read_until(self, marker, timeout=60):
        """Reads the script's output until `marker` has appeared (or it ends)."""
        deadline = time.monotonic() + timeout
        while marker.encode() not in self.output and time.monotonic() < deadline:
            ready, _, _ = select.select([self.script.stdout], [], [], 0.5)
            if ready:
                chunk = os.read(self.script.stdout.fileno(), 65536)
                if not chunk:
                    break
                self.output += chunk
        return marker.encode() in self.output

    def finish(self, timeout=60):
        self.read_until("\0never\0", timeout)
        return self.script.wait(timeout=5)

    def assert_nothing_left(self):
        left = self.left_behind()
        self.assertEqual(left, [], "still running after the script ended:\n" +
                         "\n".join(describe(p) for p in left) + "\n--- output ---\n" +
                         self.output.decode(errors="replace"))

    def test_a_whole_run_ends_with_the_engine_and_leaves_nothing(self):
        self.start()
        code = self.finish(timeout=120)
        text = self.output.decode(errors="replace")
        self.assertEqual(code, 0, text)
        self.assertIn("VexoSrv has ended", text)
        self.assertIn("serving com.brivanor.VexoSrv", text, "the engine's log is shown")
        self.assertIn("Session change - CONSOLE CONNECT!", text, "the session monitor re-applied on the switch")
        for device in ("jsMic", "jsHeadphone", "jsSpkr"):
            self.assertRegex(text, r"JackChange CodecIndex=0 JackIndex=\d NewDev=\d \(" + device + r"\)", text)
        self.assertNotIn("no JackChange within", text)
        self.assert_nothing_left()

    def test_an_interrupted_run_leaves_nothing(self):
        cases = [
            # after this line appears, send this signal, to the group (Ctrl-C) or the script
            ("== Starting the simulated codec ==", signal.SIGINT, True),
            ("logind: deactivate", signal.SIGINT, True),
            ("== The Application and the board's jacks ==", signal.SIGINT, True),
            ("== The Application and the board's jacks ==", signal.SIGINT, False),
            ("== The Application and the board's jacks ==", signal.SIGTERM, False),
            ("== Headphones into the front green jack", signal.SIGINT, True),
        ]
        for marker, sig, group in cases:
            with self.subTest(marker=marker, signal=sig.name, group=group):
                self.start()
                self.assertTrue(self.read_until(marker), self.output.decode(errors="replace"))
                if group:
                    os.killpg(self.script.pid, sig)
                else:
                    self.script.send_signal(sig)
                code = self.finish(timeout=30)
                self.assertNotEqual(code, 0)
                self.assert_nothing_left()
                self.doCleanups()

    def test_the_interactive_prompt_takes_its_commands(self):
        self.start("--interactive", stdin=subprocess.PIPE)
        self.assertTrue(self.read_until("demo> "), self.output.decode(errors="replace"))
        self.script.stdin.write(b"help\nplug rear-pink mic\njacks\nfrobnicate\nunplug rear-pink\nquit\n")
        self.script.stdin.close()
        code = self.finish(timeout=90)
        text = self.output.decode(errors="replace")
        self.assertEqual(code, 0, text)
        self.assertIn("plug JACK DEVICE | unplug JACK | jacks | help | quit", text)
        self.assertRegex(text, r"JackChange CodecIndex=0 JackIndex=2 NewDev=1 \(jsMic\)")
        self.assertIn("unknown command 'frobnicate'", text)
        self.assertIn("jack 2 rear-pink: open", text)
        self.assertIn("VexoSrv has ended", text)
        self.assert_nothing_left()


if __name__ == "__main__":
    unittest.main()
