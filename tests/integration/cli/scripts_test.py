"""scripts/run.sh, run on this build with no display and nothing to read: every
process it starts (the simulator, the private bus, the watcher, and the VexoSrv
the bus starts for it) has ended by the time the script has, whether it runs to
its end, is interrupted by Ctrl-C (SIGINT to its whole process group), or gets
SIGINT or SIGTERM alone. Its processes are found by the sandbox folder in their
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
    def start(self):
        self.work = tempfile.mkdtemp(prefix="vexo-run-")
        self.sandbox = os.path.join(self.work, "sandbox")
        self.addCleanup(self.clean_up)
        env = {k: os.environ[k] for k in ("PATH", "LANG", "TMPDIR") if k in os.environ}
        env.update(HOME=self.work, BUILD_DIR=BUILD_DIR, SANDBOX=self.sandbox, VEXO_NO_SETUP="1")
        # A session of its own, so that Ctrl-C can be sent to its process group alone.
        self.script = subprocess.Popen([os.path.join(SOURCE_DIR, "scripts", "run.sh")], env=env,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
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
        self.assert_nothing_left()

    def test_an_interrupted_run_leaves_nothing(self):
        cases = [
            # after this line appears, send this signal, to the group (Ctrl-C) or the script
            ("== Starting the simulated codec ==", signal.SIGINT, True),
            ("== The Application ==", signal.SIGINT, True),
            ("== The Application ==", signal.SIGINT, False),
            ("== The Application ==", signal.SIGTERM, False),
            ("== The simulated driver stops answering", signal.SIGINT, True),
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


if __name__ == "__main__":
    unittest.main()
