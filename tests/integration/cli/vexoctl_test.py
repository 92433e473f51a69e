"""vexoctl as scripts and people use it, against a real engine and simulator: JSON
and bare-value output, watch's timestamps and its noticing the engine's end (and
starting it again with --init), the warning when the engine has no driver, quiet
failure when the bus cannot start the engine, and the bash completion."""

import json
import os
import shlex
import signal
import subprocess
import tempfile
import time
import unittest

from cli_sandbox import BIN_DIR, BUILD_DIR, SOURCE_DIR, Sandbox, program, wait_for

TIME = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d"


class Watcher:
    """`vexoctl watch` in the background, standard output and error in files of their own."""

    def __init__(self, sandbox, *options):
        self.sandbox = sandbox
        self.out_path = sandbox.path(f"watch{len(sandbox.children)}.out")
        self.err_path = sandbox.path(f"watch{len(sandbox.children)}.err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen([program("vexoctl"), *options, "watch"], env=sandbox.env, stdout=out,
                                            stderr=err, stdin=subprocess.DEVNULL)
        sandbox.children.append(self.process)
        if not self.wait_err("watching the events"):
            raise RuntimeError("the watcher did not subscribe: " + self.err())

    def out(self):
        return self.sandbox.read(os.path.basename(self.out_path))

    def err(self):
        return self.sandbox.read(os.path.basename(self.err_path))

    def wait_out(self, text, timeout=10):
        return wait_for(lambda: text in self.out(), timeout)

    def wait_err(self, text, timeout=10, count=1):
        return wait_for(lambda: self.err().count(text) >= count, timeout)

    def end(self):
        self.process.send_signal(signal.SIGINT)
        return self.process.wait(timeout=10)


class EngineTest(unittest.TestCase):
    """A sandbox with the board installed, the simulator and a private bus."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
        self.sandbox.start_codec_and_bus()

    def vexoctl(self, *args):
        return self.sandbox.run(["vexoctl", *args])


class OutputModesTest(EngineTest):
    def test_json_parses_for_every_command_and_value_prints_values_alone(self):
        watcher = Watcher(self.sandbox, "--json", "--init")
        cases = [
            # arguments, what the parsed object holds
            (["get", "Application", "SpeakerConfig"], lambda o: o["status"] == "S_OK" and "value" in o["values"]),
            (["put", "Application", "SpeakerConfig", "kSpkrCfgQuad"], lambda o: o["values"] == {}),
            (["get", "Application", "SpeakerConfig"],
             lambda o: o["values"] == {"value": 5} and o["names"] == {"value": "kSpkrCfgQuad"}),
            (["get", "Application", "bConfigurationMode"], lambda o: o["status"] == "S_FALSE"),
            (["get", "Application", "Codecs"], lambda o: o["values"]["value"]["interface"] == "ICodecs"),
            (["get", "Codecs/0/Pins/1", "PinName"], lambda o: o["values"] == {"value": "Pins 39/41"}),
            (["call", "EventLog", "ReadTimeStampCode"], lambda o: set(o["values"]) == {"hiTime", "loTime"}),
            (["members", "Application"], lambda o: o["interface"] == "IApplication" and
             {"kind": "get", "name": "SpeakerConfig",
              "args": [{"name": "value", "type": "long", "out": True, "enum": "eSpkrConfigs"}]} in o["members"]),
            (["enum", "JackSense"], lambda o: {"name": "jsHeadphone", "value": 3} in o["entries"]),
            (["call", "Application", "Trace", "say \"hi\"\n\\ \u00e9"], lambda o: o["status"] == "S_OK"),
        ]
        for args, holds in cases:
            with self.subTest(args=args):
                r = self.vexoctl("--json", *args)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                tool = subprocess.run(["python3", "-m", "json.tool"], input=r.stdout, capture_output=True, text=True)
                self.assertEqual(tool.returncode, 0, r.stdout + tool.stderr)
                self.assertTrue(holds(json.loads(r.stdout)), r.stdout)
        self.assertTrue(watcher.wait_out("TraceMessage"), watcher.out())
        for line in watcher.out().splitlines():
            event = json.loads(line)
            self.assertRegex(event["time"], "^" + TIME + "$")
        self.assertIn({"event": "TraceMessage", "args": {"Message": "say \"hi\"\n\\ \u00e9"}},
                      [{k: v for k, v in json.loads(line).items() if k != "time"} for line in watcher.out().splitlines()])

        for args, printed in [(["get", "Application", "SpeakerConfig"], "5\n"),
                              (["get", "Codecs/0/Pins/1", "PinName"], "Pins 39/41\n"),
                              (["get", "Application", "Codecs"], "/com/brivanor/VexoSrv/")]:
            with self.subTest(args=args, mode="--value"):
                r = self.vexoctl("--value", *args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.startswith(printed), r.stdout)
                self.assertNotIn("(", r.stdout, "no enumerator names, no interface")
                self.assertNotIn(" I", r.stdout)
        self.assertEqual(watcher.end(), 0, watcher.err())


class JacksTableTest(EngineTest):
    """`vexoctl jacks` lists the board's jacks with the numbers the simulator uses,
    and a plug shows at once, in every output mode."""

    def test_the_board_s_jacks_and_a_plug(self):
        watcher = Watcher(self.sandbox, "--init")
        r = self.vexoctl("jacks")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        rows = r.stdout.splitlines()
        self.assertEqual(rows[0].split(), ["JACK", "NAME", "LOCATION", "COLOR", "PLUGGED", "CONFIGURATION", "DEVICE",
                                         "MUTED", "INPUT"])
        self.assertEqual(len(rows), 7, r.stdout)
        self.assertRegex(rows[5], r"^4 +Headphones +Front Panel +jcGreen +no +jsHeadphone ")

        self.assertEqual(self.sandbox.sim_ctl("plug", "front-green", "headphone").returncode, 0)
        r = self.vexoctl("--json", "jacks")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        jacks = json.loads(r.stdout)
        self.assertEqual([jack["index"] for jack in jacks], list(range(6)))
        self.assertEqual({k: jacks[4][k] for k in ("Name", "LocationString", "Color", "InUse", "Configuration")},
                         {"Name": "Headphones", "LocationString": "Front Panel", "Color": "jcGreen",
                          "InUse": True, "Configuration": "jsHeadphone"})

        # The board's headphone policy mutes the speaker jacks at the engine's next tick.
        def line_out():
            return json.loads(self.vexoctl("--json", "jacks").stdout)[0]
        self.assertTrue(wait_for(lambda: "muteHeadphones" in line_out()["MuteFlags"], 10), line_out())
        self.assertIsNone(line_out()["Input"], "an output has no input state")

        r = self.vexoctl("--value", "jacks")
        self.assertEqual(r.stdout.splitlines()[4].split("\t")[:5], ["4", "Headphones", "Front Panel", "jcGreen", "yes"])
        self.assertIn("Headphones", r.stdout.splitlines()[0].split("\t")[7].split("+"))
        self.assertEqual(self.vexoctl("jacks", "4").returncode, 2)
        self.assertEqual(watcher.end(), 0, watcher.err())


class WatchTest(EngineTest):
    def test_event_lines_start_with_their_time(self):
        watcher = Watcher(self.sandbox, "--init")
        self.assertEqual(self.vexoctl("call", "Application", "Trace", "marker").returncode, 0)
        self.assertTrue(watcher.wait_out("marker"), watcher.out())
        self.assertRegex(watcher.out(), "(?m)^" + TIME + ' TraceMessage Message="marker"$')
        self.assertEqual(watcher.end(), 0)
        self.assertNotIn("watching", watcher.out(), "notices go to standard error")

    def test_an_engine_that_is_killed_ends_the_watch(self):
        # The event source exists once Init has run: a first watcher initialises the
        # Application and leaves, the second holds it without --init.
        holder = Watcher(self.sandbox, "--init")
        watcher = Watcher(self.sandbox)
        self.assertEqual(holder.end(), 0)
        engine = self.sandbox.engine_pid()
        self.assertNotEqual(engine, 0)
        os.kill(engine, signal.SIGKILL)
        self.assertEqual(watcher.process.wait(timeout=10), 1, watcher.err())
        self.assertIn("vexoctl: the engine ended", watcher.err())
        # Letting go of the dead engine's objects started no new one.
        self.assertFalse(wait_for(lambda: self.sandbox.engine_pid() != 0, timeout=2.5), "an engine was started")

    def test_with_init_the_watch_starts_a_new_engine_and_goes_on(self):
        watcher = Watcher(self.sandbox, "--init")
        first = self.sandbox.engine_pid()
        os.kill(first, signal.SIGKILL)
        self.assertTrue(watcher.wait_err("starting it again"), watcher.err())
        self.assertTrue(watcher.wait_err("watching the events", count=2), watcher.err())
        second = self.sandbox.engine_pid()
        self.assertNotIn(second, (0, first))
        self.assertEqual(self.vexoctl("call", "Application", "Trace", "after").returncode, 0)
        self.assertTrue(watcher.wait_out("after"), watcher.out() + watcher.err())
        self.assertEqual(watcher.end(), 0, watcher.err())


class NoDriverTest(unittest.TestCase):
    """An engine that found no driver: the hardware's values are not real, and
    vexoctl says so on standard error only."""

    def test_commands_on_the_hardware_warn_and_others_do_not(self):
        with Sandbox() as sandbox:
            sandbox.install_board()
            sandbox.start_bus()
            holder = Watcher(sandbox, "--init")
            self.assertTrue(holder.wait_err("vexoctl: warning: the engine has no driver"), holder.err())
            cases = [
                (["get", "Codecs", "Count"], True),
                (["get", "Application", "PollingPeriod"], False),
                (["get", "Application", "DriverPresent"], False),
            ]
            for args, warns in cases:
                with self.subTest(args=args):
                    r = sandbox.run(["vexoctl", *args])
                    self.assertIn(r.returncode, (0, 1, 3), r.stderr)
                    self.assertNotIn("driver", r.stdout)
                    if warns:
                        self.assertRegex(r.stderr, r"(?m)^vexoctl: warning: the engine has no driver \(DriverPresent is 0\)")
                    else:
                        self.assertNotIn("DriverPresent is 0", r.stderr)


class FailedActivationTest(unittest.TestCase):
    def test_an_engine_that_cannot_start_is_one_clean_line(self):
        with Sandbox() as sandbox:
            sandbox.start_bus(served="/bin/false")
            # Qt's bus thread raced the process's exit in about one run in ten:
            # many runs, each must be clean.
            for attempt in range(20):
                with self.subTest(attempt=attempt):
                    r = sandbox.run(["vexoctl", "get", "Application", "Version"])
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertEqual(r.stdout, "")
                    self.assertNotIn("invalid type", r.stderr)
                    self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                    self.assertIn("VexoSrv -RegServer", r.stderr)


class CallTimeoutTest(unittest.TestCase):
    def test_a_call_the_engine_never_answers_ends_at_the_timeout(self):
        with Sandbox() as sandbox:
            # An "engine" that starts and never takes its name: the bus holds the call.
            sandbox.start_bus(served="/bin/sleep 60")
            started = time.monotonic()
            r = sandbox.run(["vexoctl", "--timeout", "1", "get", "Application", "Version"])
            self.assertLess(time.monotonic() - started, 10, "the bus's own 25 s were waited")
            self.assertEqual((r.returncode, r.stdout), (1, ""), r.stderr)
            self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
            self.assertTrue(r.stderr.startswith("vexoctl: "), r.stderr)


class CompletionTest(unittest.TestCase):
    SCRIPT = os.path.join(SOURCE_DIR, "tools", "vexoctl", "vexoctl.bash")

    def complete(self, *words):
        """COMPREPLY for the command line `vexoctl WORDS...`, the last word being completed."""
        quoted = " ".join(shlex.quote(w) for w in words)
        script = (f"source {shlex.quote(self.SCRIPT)}\n"
                  f"COMP_WORDS=(vexoctl {quoted})\n"
                  f"COMP_CWORD={len(words)}\n"
                  "_vexoctl\n"
                  "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
        r = subprocess.run(["bash", "-c", script], capture_output=True, text=True,
                           env=dict(os.environ, PATH=BIN_DIR + ":" + os.environ["PATH"], DBUS_SESSION_BUS_ADDRESS=""))
        self.assertEqual(r.returncode, 0, r.stderr)
        return [line for line in r.stdout.splitlines() if line]

    def test_completes_commands_paths_members_and_enumerators(self):
        cases = [
            (["wa"], ["watch"]),
            (["get", "Cod"], ["Codecs", "Codecs/"]),
            (["get", "Codecs/0/Pi"], ["Codecs/0/Pins", "Codecs/0/Pins/"]),
            (["get", "Application", "DriverP"], ["DriverPresent"]),
            (["put", "Application", "SpeakerConfig", "kSpkrCfgSu"], ["kSpkrCfgSurround"]),
            (["enum", "eSpkrCfgEx"], ["eSpkrCfgExBlobId", "eSpkrCfgExBlobFlags"]),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(sorted(self.complete(*words)), sorted(expected))

    def test_the_install_target_installs_the_completion(self):
        with tempfile.TemporaryDirectory() as prefix:
            r = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            installed = os.path.join(prefix, "share", "bash-completion", "completions", "vexoctl")
            self.assertTrue(os.path.isfile(installed))
            with open(installed) as f, open(self.SCRIPT) as source:
                self.assertEqual(f.read(), source.read())


if __name__ == "__main__":
    unittest.main()
