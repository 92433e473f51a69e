"""The suite as a user gets it: the Debian packages built from this build,
installed with dpkg into a throwaway root, then run from there alone.

The packages install under /usr, so the run happens in a private mount namespace
where the root's /usr lies over the machine's (an overlay): activation files,
programs and board files are the package's, libraries the machine's. Nothing
from the build tree is on any path the run uses.
"""
import glob
import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

BUILD = os.environ["VEXO_BUILD_DIR"]
VERSION = os.environ["VEXO_VERSION"]

# Every program of the packages, started once from the installed tree.
PROGRAMS = ["VexoSrv", "vexoctl", "brvreg", "kdrv22a-sim", "VexoSysTray", "brvservice", "TinyQJ2", "VexoIt", "SpkWiz", "vexoeq", "VexoMon"]

# Runs inside the namespace: the simulator, a private session bus that finds the
# engine through the package's activation file, a headphone plugged in.
RUN_SUITE = textwrap.dedent("""\
    set -eu
    mount -t overlay overlay -o lowerdir="$ROOT/usr:/usr" /usr
    export PATH=/usr/bin:/bin
    for program in {programs}; do
      # brvservice takes its first argument as a message; its usage text is -h.
      arg=--version; [ "$program" = brvservice ] && arg=-h
      "$program" "$arg" > /dev/null || {{ echo "$program does not start"; exit 1; }}
    done
    board=/usr/share/brivanor/boards/default.json
    kdrv22a-sim install --board "$board" --machine-db "$BRIVANOR_MACHINE_DB"
    kdrv22a-sim serve --board "$board" --dir "$KDRV22A_DEVICE_DIR" --seed 1 > "$WORK/simulator.log" 2>&1 &
    simulator=$!
    trap 'kill $simulator 2>/dev/null || true' EXIT
    for _ in $(seq 100); do [ -S "$KDRV22A_DEVICE_DIR.ctl" ] && break; sleep 0.05; done
    dbus-run-session -- sh -eu -c '
      # A client that holds the initialised Application while the others call.
      vexoctl watch --init > "$WORK/watch.log" 2>&1 &
      watch=$!
      trap "kill $watch 2>/dev/null || true" EXIT
      for _ in $(seq 100); do vexoctl --value get Application Jacks > /dev/null 2>&1 && break; sleep 0.1; done
      echo "driver present: $(vexoctl --value get Application DriverPresent)"
      pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \\
              org.freedesktop.DBus.GetConnectionUnixProcessID string:com.brivanor.VexoSrv | awk "{{print \\$2}}")
      echo "engine: $(readlink /proc/$pid/exe)"
      vexoctl put Jacks/4 AutoConfigure jsbmAll > /dev/null
      vexoctl put Jacks/4 Notify jsbmAll > /dev/null
      kdrv22a-sim ctl --dir "$KDRV22A_DEVICE_DIR" plug front-green headphone > /dev/null
      for _ in $(seq 100); do
        vexoctl get Jacks/4 Configuration | grep -q jsHeadphone && break
        sleep 0.1
      done
      echo "front jack: $(vexoctl get Jacks/4 Configuration)"
    '
    # The in-process library beside the programs: a band set on the simulated
    # driver is kept in the user's keys and read back by the next program.
    vexoctl --library kreq call SimpleEQ Init 1 10 --then call SimpleEQ LoadBandSettingsFromDevice \
      --then call SimpleEQ SetEqGain 0 3.456 > /dev/null
    echo "kreq gain: $(vexoctl --library kreq call SimpleEQ Init 1 10 --then call SimpleEQ LoadBandSettingsFromRegistry 0 \
                         --then --value call SimpleEQ GetEqGain 0 | tail -n 1)"
    """).format(programs=" ".join(PROGRAMS))


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)


class InstalledSuiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vexo-installed-")
        packages = os.path.join(cls.work, "packages")
        built = run(["cpack", "-G", "DEB", "-B", packages, "--config", os.path.join(BUILD, "CPackConfig.cmake")])
        if built.returncode != 0:
            raise RuntimeError("cpack failed:\n" + built.stdout + built.stderr)
        cls.debs = sorted(glob.glob(os.path.join(packages, "*.deb")))
        cls.root = os.path.join(cls.work, "root")
        admin = os.path.join(cls.root, "var/lib/dpkg")
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, sub))
        open(os.path.join(admin, "status"), "w").close()
        # The root holds no libraries: the machine's satisfy the dependencies,
        # which the test reads from the control files instead.
        cls.installed = run(["dpkg", "--root", cls.root, "--force-depends", "--force-not-root",
                             "--force-script-chrootless", "--log", os.devnull, "-i", *cls.debs])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, deb, name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.strip()

    def deb_named(self, package):
        for deb in self.debs:
            if self.field(deb, "Package") == package:
                return deb
        self.fail(f"no package {package} among {self.debs}")

    def test_dpkg_installs_both_packages_and_every_listed_file_is_there(self):
        self.assertEqual(self.installed.returncode, 0, self.installed.stderr)
        for package in ("brivanor", "brivanor-simulator"):
            with self.subTest(package=package):
                self.assertEqual(self.field(self.deb_named(package), "Version"), VERSION)
                listed = run(["dpkg", "--root", self.root, "-L", package]).stdout.split()
                self.assertTrue(listed)
                missing = [p for p in listed if not os.path.lexists(self.root + p)]
                self.assertEqual(missing, [])

    def test_the_program_folder_and_what_sits_beside_it(self):
        expected = [
            "usr/lib/brivanor/VexoSrv", "usr/lib/brivanor/vexoctl", "usr/lib/brivanor/brvreg",
            "usr/lib/brivanor/kdrv22a-sim", "usr/lib/brivanor/alsa-lib/libasound_module_pcm_brivanor.so",
            "usr/lib/brivanor/alsa-lib/libasound_module_ctl_brivanor.so",
            "usr/share/dbus-1/services/com.brivanor.VexoSrv.service",
            "usr/share/dbus-1/interfaces/com.brivanor.VexoSrv.IApplication.xml",
            "usr/share/bash-completion/completions/vexoctl", "usr/share/man/man1/vexoctl.1.gz",
            "usr/share/man/man1/brvservice.1.gz", "usr/share/man/man1/VexoIt.1.gz", "usr/share/man/man1/TinyQJ2.1.gz",
            "usr/share/man/man1/VexoSysTray.1.gz", "usr/share/man/man1/SpkWiz.1.gz", "usr/share/man/man1/vexoeq.1.gz",
            "usr/share/man/man8/VexoSrv.8.gz", "usr/share/brivanor/boards/default.json",
            "usr/lib/brivanor/libkreq.so", "usr/lib/brivanor/libVexoCtrl.so", "usr/lib/brivanor/Logo.ico", "usr/lib/brivanor/HP.jpg", "etc/xdg/autostart/VexoSysTray.desktop",
            "usr/lib/brivanor/TinyQJ2", "usr/lib/brivanor/TinyQJ2_de.qm", "usr/lib/brivanor/TinyQJ2_fr.qm",
            "usr/share/applications/TinyQJ2.desktop", "usr/share/icons/hicolor/scalable/apps/tinyqj2.svg",
            "usr/lib/brivanor/Jack_green.ico", "usr/lib/brivanor/Sense_HP.ico", "usr/lib/brivanor/JackBkgPlugged.jpg",
            "usr/share/applications/VexoIt.desktop", "usr/share/icons/hicolor/scalable/apps/vexoit.svg",
            "usr/share/applications/SpkWiz.desktop", "usr/share/icons/hicolor/scalable/apps/spkwiz.svg",
            "usr/lib/brivanor/sounds/BrownLeft.wav", "usr/lib/brivanor/sounds/lfe_brown.wav",
            "usr/lib/brivanor/SpeakerIdentified.png",
            "usr/lib/brivanor/vexoeq", "usr/lib/brivanor/EQPanel.jpg",
            "usr/share/applications/vexoeq.desktop", "usr/share/icons/hicolor/scalable/apps/vexoeq.svg",
            "etc/xdg/autostart/VexoMon.desktop", "usr/share/man/man1/VexoMon.1.gz",
        ]
        for path in expected:
            with self.subTest(path=path):
                self.assertTrue(os.path.exists(os.path.join(self.root, path)))
        for program in PROGRAMS:
            with self.subTest(link=program):
                self.assertEqual(os.readlink(os.path.join(self.root, "usr/bin", program)),
                                 "../lib/brivanor/" + program)
        with open(os.path.join(self.root, "usr/share/dbus-1/services/com.brivanor.VexoSrv.service")) as f:
            self.assertIn("Exec=/usr/lib/brivanor/VexoSrv\n", f.read())
        with open(os.path.join(self.root, "usr/lib/systemd/user/BrvService.service")) as f:
            self.assertIn("ExecStart=/usr/lib/brivanor/brvservice\n", f.read())

    def test_autostart_entries_are_configuration_files(self):
        conffiles = run(["dpkg-deb", "-I", self.deb_named("brivanor"), "conffiles"]).stdout.split()
        self.assertIn("/etc/xdg/autostart/VexoSysTray.desktop", conffiles)
        self.assertIn("/etc/xdg/autostart/VexoMon.desktop", conffiles)

    def test_dependencies_come_from_the_binaries(self):
        suite = self.field(self.deb_named("brivanor"), "Depends")
        for library in ("libqt6dbus6", "libqt6core6", "libqt6widgets6", "libsqlite3-0", "libasound2", "libsystemd0"):
            with self.subTest(library=library):
                self.assertIn(library, suite)
        self.assertIn("libasound2", self.field(self.deb_named("brivanor-simulator"), "Depends"))

    def test_nothing_installed_points_into_the_build_tree(self):
        hits = run(["grep", "-rl", BUILD, self.root]).stdout.split()
        self.assertEqual(hits, [])

    def test_the_installed_suite_runs_on_the_installed_simulator(self):
        env = {
            "ROOT": self.root, "WORK": self.work, "HOME": self.work,
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "XDG_STATE_HOME": os.path.join(self.work, "state"),
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
            "BRIVANOR_MACHINE_DB": os.path.join(self.work, "machine.db"),
            "KDRV22A_DEVICE_DIR": os.path.join(self.work, "runtime/kdrv22a"),
            "VEXOSRV_INI": os.path.join(self.work, "VexoSrv.ini"),
            "BRIVANOR_AUDIO_BACKEND": "null", "VEXOSRV_LOG": "stderr", "QT_QPA_PLATFORM": "offscreen",
        }
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        # As root a mount namespace of its own; otherwise a user namespace too.
        unshare = ["unshare", "-m", "--propagation", "private"] + ([] if os.geteuid() == 0 else ["-r"])
        result = run(unshare + ["sh", "-c", RUN_SUITE], env=env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("driver present: 1\n", result.stdout)
        self.assertIn("engine: /usr/lib/brivanor/VexoSrv\n", result.stdout)
        self.assertRegex(result.stdout, r"front jack: .*\bjsHeadphone\b")
        self.assertIn("kreq gain: 3.45\n", result.stdout)

    def test_lintian_reports_no_error(self):
        checked = run(["lintian", "--fail-on", "error", *self.debs])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


if __name__ == "__main__":
    unittest.main()
