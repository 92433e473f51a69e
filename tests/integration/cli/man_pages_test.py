"""The manual pages the build makes: each renders without a formatter warning,
names its program and what it is in NAME, and carries its program's usage and
the sections its include file adds."""

import os
import subprocess
import unittest

from cli_sandbox import BUILD_DIR

PAGES = [
    # page, NAME line, words the rendered page must hold
    # The exit codes, 3 for a driver error beside S_FALSE's 0, come from vexoctl --help.
    ("vexoctl.1", "vexoctl - command-line client of the VexoSrv audio engine",
     ["SYNOPSIS", "S_FALSE", "DBUS_SESSION_BUS_ADDRESS"]),
    ("brvreg.1", "brvreg - read and change the audio suite's settings trees", ["SYNOPSIS", "EXAMPLES", "Center/LFE"]),
    ("kdrv22a-sim.1", "kdrv22a-sim - simulated audio codec and driver", ["SYNOPSIS", "Control commands", "EXAMPLES"]),
    ("VexoSrv.8", "VexoSrv - the audio engine's server on the session bus",
     ["SYNOPSIS", "-RegServer", "ENVIRONMENT", "VEXOSRV_INI", "LIFETIME", "LOGGING", "FILES", "additions"]),
    ("brvservice.1", "brvservice - the audio suite's passthrough service and its control",
     ["-startpassthru", "BrvPipe", "BrvService.service"]),
    ("VexoSysTray.1", "VexoSysTray - the audio suite's tray notifier of the jacks",
     ["SYNOPSIS", "-invisible", "--screenshot", "autostart"]),
    ("VexoIt.1", "VexoIt - the control panel of the codec's retaskable jacks", ["SYNOPSIS", "Restore Defaults"]),
    ("SpkWiz.1", "SpkWiz - the speaker setup wizard of the audio suite", ["SYNOPSIS", "six channels"]),
    ("vexoeq.1", "vexoeq - the graphic equalizer window of the audio suite", ["SYNOPSIS", "demonstration"]),
    ("TinyQJ2.1", "TinyQJ2 - the compact jack-sharing dialog of the audio suite", ["SYNOPSIS", "LC_MESSAGES"]),
    ("VexoMon.1", "VexoMon - the session monitor that re-applies the audio settings",
     ["SYNOPSIS", "libkreq.so", "XDG_SESSION_ID", "autostart"]),
]


def section(text, name):
    """The lines of one section of rendered text, without its heading."""
    out, inside = [], False
    for line in text.splitlines():
        if line and not line[0].isspace():
            inside = line.strip() == name
            continue
        if inside:
            out.append(line.strip())
    return [line for line in out if line]


class ManPagesTest(unittest.TestCase):
    def test_every_page_renders_cleanly_and_names_its_program(self):
        for page, name_line, words in PAGES:
            with self.subTest(page=page):
                path = os.path.join(BUILD_DIR, "man", page)
                self.assertTrue(os.path.exists(path), f"{path} was not built: is help2man installed?")
                warnings = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", path], capture_output=True,
                                          text=True)
                self.assertEqual((warnings.returncode, warnings.stderr), (0, ""))
                rendered = subprocess.run(["man", "-l", "-Tutf8", "-P", "cat", path], capture_output=True,
                                          env=dict(os.environ, MANWIDTH="100", MAN_KEEP_FORMATTING=""),
                                          text=True)
                self.assertEqual(rendered.returncode, 0, rendered.stderr)
                # Overstrike emphasis is taken out; hyphens may come as U+2010 or U+2212.
                text = "".join(c for i, c in enumerate(rendered.stdout)
                               if c != "\b" and (i + 1 >= len(rendered.stdout) or rendered.stdout[i + 1] != "\b"))
                text = text.replace("\u2010", "-").replace("\u2212", "-").replace("\u2019", "'")
                self.assertEqual(section(text, "NAME"), [name_line])
                for word in words:
                    self.assertIn(word, text)


if __name__ == "__main__":
    unittest.main()
