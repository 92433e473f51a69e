"""The type-library generator against its sample and against broken inputs.

Run from this folder: python3 -m unittest -v sample_typelibgen_test
After an intended change to the generated text, refresh the expected files with
TYPELIBGEN_UPDATE_EXPECTED=1 and review the diff.
"""

import difflib
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATOR = os.path.join(ROOT, "tools", "typelibgen", "typelibgen.py")
SAMPLE = os.path.join(ROOT, "tools", "typelibgen", "sample", "Sample.idl")
EXPECTED = os.path.join(ROOT, "tools", "typelibgen", "sample", "expected")


def run(idl, out_dir, root=ROOT):
    return subprocess.run([sys.executable, GENERATOR, idl, "--out", out_dir, "--root", root],
                          capture_output=True, text=True)


def tree(directory):
    files = {}
    for base, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(base, name)
            with open(path, encoding="utf-8") as f:
                files[os.path.relpath(path, directory)] = f.read()
    return files


class SampleOutputTest(unittest.TestCase):
    def test_sample_matches_expected_files(self):
        with tempfile.TemporaryDirectory() as out:
            result = run(SAMPLE, out)
            self.assertEqual(result.returncode, 0, result.stderr)
            generated = tree(out)
            if os.environ.get("TYPELIBGEN_UPDATE_EXPECTED"):
                for rel, text in generated.items():
                    os.makedirs(os.path.dirname(os.path.join(EXPECTED, rel)), exist_ok=True)
                    with open(os.path.join(EXPECTED, rel), "w", encoding="utf-8") as f:
                        f.write(text)
            expected = tree(EXPECTED)
            self.assertEqual(sorted(generated), sorted(expected), "set of generated files")
            for rel in sorted(expected):
                if generated[rel] != expected[rel]:
                    diff = "".join(difflib.unified_diff(
                        expected[rel].splitlines(True), generated[rel].splitlines(True),
                        "expected/" + rel, "generated/" + rel))
                    self.fail(f"{rel} differs from the expected text:\n{diff}")

    def test_every_file_opens_with_the_banner(self):
        for rel, text in tree(EXPECTED).items():
            self.assertIn("generated from tools/typelibgen/sample/Sample.idl by "
                          "tools/typelibgen; do not edit", text.splitlines()[0], rel)

    def test_rerun_leaves_unchanged_files_alone_and_drops_stale_ones(self):
        with tempfile.TemporaryDirectory() as out:
            self.assertEqual(run(SAMPLE, out).returncode, 0)
            header = os.path.join(out, "Sample_interfaces.h")
            os.utime(header, (1000, 1000))
            stale = os.path.join(out, "dbus", "com.example.Sample.IGone.xml")
            open(stale, "w").close()
            self.assertEqual(run(SAMPLE, out).returncode, 0)
            self.assertEqual(os.stat(header).st_mtime, 1000, "unchanged file was rewritten")
            self.assertFalse(os.path.exists(stale))


# (what, {file: text}, expected "file:line: error: ..." fragments). The top file is
# always Bad.idl; its text starts with the library line, so its line 2 is the first
# line given here.
BAD_INPUTS = [
    ("unknown type", {"Bad.idl": """
        interface IA
          7 get X : Colour
        end
        """}, ["Bad.idl:3: error: unknown type 'Colour'"]),
    ("unknown argument type", {"Bad.idl": """
        interface IA
          7 method M(long a, Thing b)
        end
        """}, ["Bad.idl:3: error: unknown type 'Thing'"]),
    ("slot gap", {"Bad.idl": """
        interface IA
          7 get X : long
          9 put X : long
        end
        """}, ["Bad.idl:4: error: slot 9 in IA: expected slot 8"]),
    ("first slot is not 7", {"Bad.idl": """
        interface IA
          8 method M()
        end
        """}, ["Bad.idl:3: error: slot 8 in IA: expected slot 7"]),
    ("unknown keyword at top level", {"Bad.idl": """
        struct S
        """}, ["Bad.idl:2: error: unknown keyword 'struct'"]),
    ("unknown member kind", {"Bad.idl": """
        interface IA
          7 property X : long
        end
        """}, ["Bad.idl:3: error: unknown keyword 'property'"]),
    ("unknown attribute", {"Bad.idl": """
        interface IA
          7 method M() hidden
        end
        """}, ["Bad.idl:3: error: unknown keyword 'hidden'"]),
    ("enumerator name used twice across enums", {"Bad.idl": """
        enum A
          aOne 1
        end
        enum B
          aOne 2
        end
        """}, ["Bad.idl:6: error: enumerator 'aOne' is already declared at Bad.idl:3"]),
    ("enumerator name used twice in one enum", {"Bad.idl": """
        enum A
          aOne 1
          aOne 1
        end
        """}, ["Bad.idl:4: error: enumerator 'aOne'"]),
    ("put whose type differs from its get", {"Bad.idl": """
        interface IA
          7 get X : long
          8 put X : short
        end
        """}, ["Bad.idl:4: error: put X : short does not match get X : long"]),
    ("put without a type", {"Bad.idl": """
        interface IA
          7 put X
        end
        """}, ["Bad.idl:3: error: put X has no ': type'"]),
    ("duplicate wire name", {"Bad.idl": """
        interface IA
          7 method M()
          8 method M(long a)
        end
        """}, ["Bad.idl:4: error: 'M' appears twice in IA"]),
    ("error inside an included file names that file", {
        "Bad.idl": """
        include parts/more.idl
        """,
        "parts/more.idl": "enum E\n  eA 1\nend\ninterface IB\n  7 get Y : Missing\nend\n",
    }, [os.path.join("parts", "more.idl") + ":5: error: unknown type 'Missing'"]),
    ("missing include", {"Bad.idl": """
        include nowhere.idl
        """}, ["Bad.idl:2: error: cannot read"]),
    ("block without end", {"Bad.idl": """
        enum A
          aOne 1
        """}, ["Bad.idl:2: error: 'A' has no 'end'"]),
    ("class of an unknown interface", {"Bad.idl": """
        class C : INope
        """}, ["Bad.idl:2: error: unknown interface 'INope'"]),
    ("value beyond 32 bits", {"Bad.idl": """
        enum A
          aBig 4294967296
        end
        """}, ["Bad.idl:3: error: value 4294967296 does not fit in 32 bits"]),
    ("out-argument in an event", {"Bad.idl": """
        events E
          Fired(out long x)
        end
        """}, ["Bad.idl:3: error: out-arguments are not allowed here"]),
    ("enum= naming no enumeration", {"Bad.idl": """
        interface IA
          7 get X : long enum=Nothing
        end
        """}, ["Bad.idl:3: error: enum=Nothing on 'value' of X names no enumeration"]),
    ("enum= on a type that holds no enumerator", {"Bad.idl": """
        enum E
          eA 1
        end
        interface IA
          7 method M(BSTR text enum=E)
        end
        """}, ["Bad.idl:6: error: enum=E on 'text' of M: only a short, long or ulong holds"]),
    ("enum= on a member without a type", {"Bad.idl": """
        enum E
          eA 1
        end
        interface IA
          7 method M() enum=E
        end
        """}, ["Bad.idl:6: error: M has no ': type' for enum="]),
    ("a put holding another enumeration than its get", {"Bad.idl": """
        enum E
          eA 1
        end
        interface IA
          7 get X : long enum=E
          8 put X : long
        end
        """}, ["Bad.idl:7: error: put X holds '', get X at Bad.idl:6 holds 'E'"]),
    ("header without external", {"Bad.idl": """
        interface IA header=a/b.h
        end
        """}, ["Bad.idl:2: error: header= needs external="]),
    ("import of a library that is nowhere", {"Bad.idl": """
        import nothing
        """}, ["Bad.idl:2: error: cannot find library 'nothing'"]),
    ("import of a file holding another library", {"Bad.idl": """
        import other
        """, "other.idl": "library Different 1.0\n"},
     ["Bad.idl:2: error: other.idl holds library 'Different', not 'other'"]),
    ("libraries importing each other", {"Bad.idl": """
        import Loop
        """, "Loop.idl": "library Loop 1.0\nimport Bad\n"},
     ["Loop.idl:2: error: importing 'Bad' closes a cycle of imports"]),
    ("an error in an imported library names its file", {"Bad.idl": """
        import Base
        """, "Base.idl": "library Base 1.0\ninterface IB\n  7 get Y : Missing\nend\n"},
     ["Base.idl:3: error: unknown type 'Missing'"]),
    ("a status the import declares", {"Bad.idl": """
        import Base
        status S_OK 0
        """, "Base.idl": "library Base 1.0\nstatus S_OK 0\n"},
     ["Bad.idl:3: error: status 'S_OK' is already declared at Base.idl:2"]),
    ("an interface the import declares", {"Bad.idl": """
        import Base
        interface IB
        end
        """, "Base.idl": "library Base 1.0\ninterface IB\nend\n"},
     ["Bad.idl:3: error: 'IB' is already declared at Base.idl:2"]),
    ("an enumerator the import declares", {"Bad.idl": """
        import Base
        enum Mine
          bOne 1
        end
        """, "Base.idl": "library Base 1.0\nenum Theirs\n  bOne 1\nend\n"},
     ["Bad.idl:4: error: enumerator 'bOne' is already declared at Base.idl:3"]),
    ("an interface of the transport as a value's type", {"Bad.idl": """
        interface IT transport
          7 method Advise() : ulong
        end
        interface IA
          7 get T : IT
        end
        """}, ["Bad.idl:6: error: 'IT' is answered by the transport"]),
    ("a class of an interface of the transport", {"Bad.idl": """
        interface IT transport
        end
        class C : IT
        """}, ["Bad.idl:4: error: 'IT' is answered by the transport"]),
    ("transport and external at once", {"Bad.idl": """
        interface IT transport external=a::IT
        end
        """}, ["Bad.idl:2: error: an interface is either transport or external="]),
    ("program ids differing in letter case only", {"Bad.idl": """
        interface IA
        end
        class Knob : IA
        class knob : IA
        """}, ["Bad.idl:5: error: program id 'Bad.knob' is already used at Bad.idl:4"]),
    ("a bus name of one element", {"Bad.idl": """
        dbus Sample
        """}, ["Bad.idl:2: error: 'Sample' is not a valid D-Bus bus name"]),
    ("a root path that is no object path", {"Bad.idl": """
        dbus com.example.Bad root=com/example
        """}, ["Bad.idl:2: error: 'com/example' is not a valid D-Bus root path"]),
    ("the null object's path as the root", {"Bad.idl": """
        dbus com.example.Bad root=/
        """}, ["Bad.idl:2: error: the root path must name a path below '/'"]),
    ("an interface prefix with a dash", {"Bad.idl": """
        dbus com.example.Bad prefix=com.exa-mple.Bad
        """}, ["Bad.idl:2: error: 'com.exa-mple.Bad' is not a valid D-Bus interface prefix"]),
    ("the bus declared twice", {"Bad.idl": """
        dbus com.example.Bad
        dbus com.example.Other
        """}, ["Bad.idl:3: error: the library's place on the bus is already declared at Bad.idl:2"]),
    ("a range wider than its type", {"Bad.idl": """
        interface IA
          7 method M(short s 0..40000)
        end
        """}, ["Bad.idl:3: error: range 0..40000 of 's' does not fit a short"]),
    ("an empty range", {"Bad.idl": """
        interface IA
          7 method M(long n 5..1)
        end
        """}, ["Bad.idl:3: error: range 5..1 is empty"]),
    ("a range on an out-argument", {"Bad.idl": """
        interface IA
          7 method M(out long n 0..1)
        end
        """}, ["Bad.idl:3: error: out-argument 'n' takes no range"]),
    ("a range on a getter's result", {"Bad.idl": """
        interface IA
          7 get V : long 0..1
        end
        """}, ["Bad.idl:3: error: only a put's new value takes a range after its type"]),
    ("a range on a fraction", {"Bad.idl": """
        interface IA
          7 put V : double 0..1
        end
        """}, ["Bad.idl:3: error: 'value' of V is a double: only integers, enumerations and texts take a range"]),
    ("several errors are all reported", {"Bad.idl": """
        interface IA
          7 get X : Nope
          8 get Y : Nada
        end
        """}, ["Bad.idl:3: error: unknown type 'Nope'", "Bad.idl:4: error: unknown type 'Nada'"]),
]


class BadInputTest(unittest.TestCase):
    def test_bad_inputs_are_hard_errors_naming_file_and_line(self):
        for what, files, fragments in BAD_INPUTS:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                for rel, text in files.items():
                    path = os.path.join(d, rel)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    body = textwrap.dedent(text).lstrip("\n")
                    if rel == "Bad.idl":
                        body = "library Bad 1.0\n" + body
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(body)
                out = os.path.join(d, "out")
                result = run(os.path.join(d, "Bad.idl"), out, root=d)
                self.assertEqual(result.returncode, 1, f"{what}: accepted\n{result.stderr}")
                for fragment in fragments:
                    self.assertIn(fragment, result.stderr, what)
                self.assertFalse(os.path.exists(out), f"{what}: wrote output anyway")

    def test_bus_defaults_follow_the_bus_name_and_a_prefix_replaces_them(self):
        cases = [("dbus com.example.Ok", "com.example.Ok", "/com/example/Ok", "com.example.Ok"),
                 ("dbus com.example.Ok root=/ok prefix=org.example.Ifaces",
                  "com.example.Ok", "/ok", "org.example.Ifaces")]
        for line, bus, root, prefix in cases:
            with self.subTest(line), tempfile.TemporaryDirectory() as d:
                with open(os.path.join(d, "Ok.idl"), "w") as f:
                    f.write(f"library Ok 1.0\n{line}\ninterface IA\n  7 method M()\nend\n")
                out = os.path.join(d, "out")
                result = run(os.path.join(d, "Ok.idl"), out, root=d)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(out, "Ok_dispatch.h")) as f:
                    text = f.read()
                self.assertIn(f'kBusName = "{bus}"', text)
                self.assertIn(f'kRootPath = "{root}"', text)
                self.assertIn(f'kDbusPrefix = "{prefix}"', text)
                self.assertTrue(os.path.exists(os.path.join(out, "dbus", f"{prefix}.IA.xml")))

    def test_a_library_off_the_bus_has_no_descriptions(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "Local.idl"), "w") as f:
                f.write("library Local 1.0\ninterface IA\n  7 method M()\nend\n")
            out = os.path.join(d, "out")
            result = run(os.path.join(d, "Local.idl"), out, root=d)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(os.listdir(os.path.join(out, "dbus")), [])
            with open(os.path.join(out, "Local_library.cpp")) as f:
                self.assertIn("std::array<automation::InterfaceXml, 0>", f.read())

    def test_alias_within_one_enum_and_shared_property_id_are_accepted(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "Ok.idl"), "w") as f:
                f.write("library Ok 1.0\nenum A\n  aOne 1\n  aUno 1\nend\n"
                        "interface IA\n  7 get X : A\n  8 put X : A\n  9 method M()\nend\n")
            out = os.path.join(d, "out")
            result = run(os.path.join(d, "Ok.idl"), out, root=d)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(out, "Ok_dispatch.cpp")) as f:
                text = f.read()
            self.assertIn('{"X", "get_X", 1, 7,', text)
            self.assertIn('{"X", "put_X", 1, 8,', text)
            self.assertIn('{"M", "M", 2, 9,', text)


if __name__ == "__main__":
    unittest.main()
