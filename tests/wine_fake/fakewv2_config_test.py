"""The stand-in's configuration: a missing runtime, left-out interfaces and
injected failures change what the driver program meets, as a real runtime of
another version or in trouble would.

Usage: fakewv2_config_test.py DRIVER.exe WebView2Loader.dll
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import fakewv2  # noqa: E402

DRIVER, DLL = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)


class ConfigTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb = fakewv2.Xvfb().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.__exit__(None, None, None)

    def run_driver(self, close=False, **config):
        """Runs the driver against `config`; returns (exit code, stdout, channel)."""
        tmp = tempfile.TemporaryDirectory(prefix="fakewv2-config-")
        self.addCleanup(tmp.cleanup)
        channel = fakewv2.Channel(tmp.name)
        channel.configure(**config)
        driver = fakewv2.launch(DRIVER, channel, self.xvfb.display, [fakewv2.windows_path(DLL)],
                                stderr=subprocess.DEVNULL)
        try:
            if close:
                channel.wait_for("move_focus", timeout=60)
                channel.send("window_close_requested")
            out, _ = driver.communicate(timeout=60)
        finally:
            if driver.poll() is None:
                driver.kill()
                driver.wait()
        return driver.returncode, out, channel

    def test_no_runtime(self):
        code, out, channel = self.run_driver(version="no runtime")
        self.assertEqual((code, out.strip()), (2, "no runtime"))
        self.assertIsNone(channel.events("version_probe")[0]["answer"])
        self.assertEqual(channel.events("create_environment"), [])

    def test_left_out_interfaces_make_the_host_take_the_older_calls(self):
        code, out, channel = self.run_driver(
            close=True, omit=["ICoreWebView2Environment10", "ICoreWebView2Settings9", "ICoreWebView2_13",
                              "ICoreWebView2_22"])
        self.assertEqual(code, 0, out)
        self.assertEqual(channel.events("create_controller")[0]["method"], "CreateCoreWebView2Controller")
        self.assertEqual(channel.events("filter")[0]["method"], "AddWebResourceRequestedFilter")
        self.assertEqual([s["name"] for s in channel.events("setting")], ["IsStatusBarEnabled", "AreDevToolsEnabled"])
        self.assertEqual(channel.events("color_scheme"), [])

    def test_injected_failures_reach_the_host(self):
        cases = [
            ({"Navigate": "E_ACCESSDENIED"}, "failed: navigate 0x80070005"),
            ({"environment_completion": "E_FAIL"}, "failed: environment 0x80004005"),
            ({"CreateCoreWebView2EnvironmentWithOptions": "0x80070057"}, "failed: environment call 0x80070057"),
            ({"controller_completion": "E_ABORT"}, "failed: controller 0x80004004"),
            ({"put_AreDevToolsEnabled": {"hresult": "E_INVALIDARG", "nth": 1}},
             "failed: put_AreDevToolsEnabled 0x80070057"),
            ({"script_completion": "E_FAIL"}, "failed: script 0x80004005"),
        ]
        for fail, expected in cases:
            with self.subTest(fail=fail):
                code, out, channel = self.run_driver(fail=fail)
                self.assertEqual((code, out.strip().splitlines()[-1]), (3, expected))
                self.assertEqual([e["point"] for e in channel.events("injected_failure")], list(fail))

    def test_a_failure_counted_by_call_spares_the_other_calls(self):
        code, out, channel = self.run_driver(close=True, fail={"put_IsStatusBarEnabled": {"hresult": "E_FAIL", "nth": 2}})
        self.assertEqual(code, 0, out)
        self.assertEqual(channel.events("injected_failure"), [])

    def test_navigate_without_events(self):
        code, out, channel = self.run_driver(close=True, navigate_raises_events=False)
        self.assertEqual(code, 0, out)
        self.assertEqual(channel.events("answer", name="NavigationStarting"), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
