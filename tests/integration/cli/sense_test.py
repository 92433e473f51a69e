"""`vexoctl sense` against a real engine and simulator: a plugged headphone is
followed from the manager's start to its return to idle, line by line and as JSON,
with its JackChange; the ways it ends (--count, --until-idle, --timeout, Ctrl-C);
and one clean line when there is no engine to follow."""

import json
import os
import re
import signal
import subprocess
import unittest

from cli_sandbox import Sandbox, program, wait_for

TIME = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d"
STATES = ("idle", "starting", "running", "stopping")


class SenseTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.start_codec_and_bus()

    def start_sense(self, *options):
        n = len(self.sandbox.children)
        out_path, err_path = self.sandbox.path(f"sense{n}.out"), self.sandbox.path(f"sense{n}.err")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            process = subprocess.Popen([program("vexoctl"), *options, "sense"], env=self.sandbox.env, stdout=out,
                                       stderr=err, stdin=subprocess.DEVNULL)
        self.sandbox.children.append(process)
        process.out = lambda: self.sandbox.read(os.path.basename(out_path))
        process.err = lambda: self.sandbox.read(os.path.basename(err_path))
        self.assertTrue(wait_for(lambda: "watching the events" in process.err(), 10), process.err())
        # The first line is the state before anything is plugged.
        self.assertTrue(wait_for(lambda: process.out().strip() != "", 10), process.err())
        return process

    def plug_headphone(self):
        # The board installs its jacks to act on "nothing" alone: the headphone jack
        # is asked to configure itself and notify for any device first.
        for prop in ("AutoConfigure", "Notify"):
            r = self.sandbox.run(["vexoctl", "put", "Jacks/4", prop, "jsbmAll"])
            self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.sandbox.sim_ctl("plug", "front-green", "headphone").returncode, 0)

    def test_a_headphone_run_line_by_line(self):
        sense = self.start_sense("--init", "--until-idle", "--timeout", "30")
        counting = self.start_sense("--count", "1", "--timeout", "30")
        self.plug_headphone()
        self.assertEqual(sense.wait(timeout=40), 0, sense.out() + sense.err())
        self.assertEqual(counting.wait(timeout=10), 0, counting.err())
        self.assertEqual(counting.out().count(" JackChange "), 1, counting.out())
        lines = sense.out().splitlines()
        states = [line.split()[1] for line in lines if "JackChange" not in line]
        self.assertEqual(states[0], "idle", lines)
        self.assertEqual(states[-1], "idle", lines)
        self.assertIn("running", states, lines)
        # Each line differs from the one before: one line per change.
        views = [line.split(None, 1)[1] for line in lines]
        self.assertTrue(all(a != b for a, b in zip(views, views[1:])), lines)
        running = [line for line in lines if line.split()[1] == "running"]
        self.assertRegex(running[-1], r"\| jack 4 \(Headphones\): attempt \d+, L (\d+ ohm|invalid), R (\d+ ohm|invalid), "
                                      r"sensed jsHeadphone, configured jsHeadphone")
        # Jacks found empty may report "nothing" first; the headphone's change is there.
        changes = [line for line in lines if " JackChange " in line]
        self.assertTrue(any(re.match("^" + TIME + r" JackChange CodecIndex=0 JackIndex=4 NewDev=3 \(jsHeadphone\)"
                                     r"  \[Headphones\]$", line) for line in changes), lines)
        self.assertEqual(sense.err().count("cannot be read"), 0, sense.err())

    def test_json_lines(self):
        sense = self.start_sense("--init", "--json", "--until-idle", "--timeout", "30")
        self.plug_headphone()
        self.assertEqual(sense.wait(timeout=40), 0, sense.out() + sense.err())
        objects = [json.loads(line) for line in sense.out().splitlines()]
        views = [o for o in objects if "state" in o]
        events = [o for o in objects if o.get("event") == "JackChange"]
        self.assertTrue(all(o["state"] in STATES for o in views), objects)
        self.assertIn({"NewDev": "jsHeadphone"}, [e["names"] for e in events], events)
        sensed = [j for o in views for j in o["jacks"]]
        self.assertTrue(sensed, objects)
        self.assertEqual(set(sensed[0]), {"index", "name", "attempt", "left", "right", "sensed", "configuration"})
        self.assertEqual({j["index"] for j in sensed}, {4})
        self.assertTrue(all(j["left"] is None or j["left"] >= 0 for j in sensed), sensed)

    def test_how_it_ends(self):
        cases = [
            # options, what happens, exit code, text on standard error
            (["--init", "--until-idle", "--timeout", "1.5"], None, 1, "no sense run began before the timeout"),
            (["--init", "--count", "50", "--timeout", "1.5"], None, 1, " of 50 jack changes came before the timeout"),
            (["--init", "--timeout", "1"], None, 0, ""),
            (["--init"], signal.SIGINT, 0, ""),
        ]
        for options, sig, code, text in cases:
            with self.subTest(options=options):
                sense = self.start_sense(*options)
                if sig is not None:
                    sense.send_signal(sig)
                self.assertEqual(sense.wait(timeout=15), code, sense.err())
                self.assertIn(text, sense.err())

    def test_arguments_are_a_usage_error(self):
        r = self.sandbox.run(["vexoctl", "sense", "Jacks/4"])
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("sense takes no arguments", r.stderr)


class NoEngineTest(unittest.TestCase):
    def test_no_engine_is_one_clean_line(self):
        with Sandbox() as sandbox:
            sandbox.start_bus(served="/bin/false")
            r = sandbox.run(["vexoctl", "sense", "--timeout", "5"])
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertEqual(r.stdout, "")
            self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
            self.assertIn("VexoSrv -RegServer", r.stderr)


if __name__ == "__main__":
    unittest.main()
