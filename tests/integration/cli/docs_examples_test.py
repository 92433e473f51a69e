"""The examples of docs/dbus-clients.md, run as written against a real engine and
simulator: every ```sh and ```python block runs (shell blocks with bash, Python
blocks with the system's Python, which has the dbus module), and when a ```text
block follows, the example's output must be exactly that text."""

import os
import re
import subprocess
import unittest

from cli_sandbox import BIN_DIR, SOURCE_DIR, Sandbox

DOC = os.path.join(SOURCE_DIR, "docs", "dbus-clients.md")
# The Debian interpreter, where python3-dbus and python3-gi install.
SYSTEM_PYTHON = "/usr/bin/python3"


def examples(text):
    """(language, code, expected output or None) for each example block, in order."""
    blocks = re.findall(r"^```(\w*)\n(.*?)^```$", text, flags=re.M | re.S)
    found = []
    for i, (language, body) in enumerate(blocks):
        if language in ("sh", "python"):
            following = blocks[i + 1] if i + 1 < len(blocks) else None
            found.append((language, body, following[1] if following and following[0] == "text" else None))
    return found


class DocsExamplesTest(unittest.TestCase):
    def test_every_example_runs_and_prints_what_the_page_shows(self):
        with open(DOC, encoding="utf-8") as f:
            cases = examples(f.read())
        self.assertGreaterEqual(len({language for language, _, _ in cases}), 2, "sh and python examples")
        for number, (language, code, expected) in enumerate(cases, 1):
            with self.subTest(example=number, language=language):
                # A fresh engine for each: an example may change what the next one sees.
                with Sandbox() as sandbox:
                    sandbox.install_board()
                    sandbox.start_simulator()
                    sandbox.start_bus()
                    command = ["bash", "-e", "-c", code] if language == "sh" else [SYSTEM_PYTHON, "-c", code]
                    r = subprocess.run(command, env=dict(sandbox.env, PATH=BIN_DIR + ":" + sandbox.env["PATH"]),
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60,
                                       stdin=subprocess.DEVNULL)
                    self.assertEqual(r.returncode, 0, r.stdout)
                    if expected is not None:
                        self.assertEqual(r.stdout, expected)


if __name__ == "__main__":
    unittest.main()
