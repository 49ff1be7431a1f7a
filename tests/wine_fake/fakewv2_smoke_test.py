"""The stand-in WebView2 runtime end to end: the driver program creates a web
view on it under Wine; the log must show what the driver did, and commands
must reach the driver's handlers and bring back their answers.

Usage: fakewv2_smoke_test.py DRIVER.exe WebView2Loader.dll
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import fakewv2  # noqa: E402

DRIVER, DLL = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)


class SmokeTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="fakewv2-smoke-")
        self.channel = fakewv2.Channel(Path(self.tmp.name) / "control")
        self.channel.configure()
        self.xvfb = fakewv2.Xvfb().__enter__()
        self.driver = fakewv2.launch(DRIVER, self.channel, self.xvfb.display, [fakewv2.windows_path(DLL)],
                                     stderr=subprocess.DEVNULL)

    def tearDown(self):
        if self.driver.poll() is None:
            self.driver.kill()
            self.driver.wait()
        self.xvfb.__exit__(None, None, None)
        self.tmp.cleanup()

    def test_creation_is_logged_and_events_reach_the_handlers(self):
        ch = self.channel
        ch.wait_for("answer", name="NavigationCompleted", timeout=60)

        # What the driver did while creating the web view, in order.
        log = ch.log()
        kinds = [e["event"] for e in log]
        self.assertEqual(kinds[0], "version_probe")
        create = ch.events("create_environment")[0]
        self.assertEqual(create["user_data_folder"], "C:\\driver-profile")
        self.assertIsNone(create["browser_folder"])
        self.assertEqual(create["thread_apartment"], "sta")
        options = ch.events("environment_options")[0]
        self.assertEqual(options["values"]["Language"], "en-GB")
        self.assertEqual(options["values"]["ReleaseChannels"], 15)
        self.assertEqual(options["interfaces"], [True] * 7)
        self.assertEqual(options["unknown_iid"], {"hresult": "0x80004002", "nulled": True})
        controller = ch.events("create_controller")[0]
        self.assertEqual(controller["method"], "CreateCoreWebView2ControllerWithOptions")
        self.assertEqual(controller["options"]["written"], [{"name": "IsInPrivateModeEnabled", "value": False}])
        self.assertEqual([(s["interface"], s["name"], s["value"]) for s in ch.events("setting")],
                         [("ICoreWebView2Settings", "IsStatusBarEnabled", False),
                          ("ICoreWebView2Settings", "AreDevToolsEnabled", False),
                          ("ICoreWebView2Settings9", "IsNonClientRegionSupportEnabled", True)])
        self.assertEqual(ch.events("color_scheme")[0]["value"], "DARK")
        self.assertEqual(ch.events("add_script")[0]["script"], "window.driver = 1;")
        self.assertEqual(ch.events("filter")[0]["method"], "AddWebResourceRequestedFilterWithRequestSourceKinds")
        self.assertEqual(ch.events("filter")[0]["source_kinds"], 0xFFFFFFFF)
        self.assertEqual([e["name"] for e in ch.events("register")],
                         ["NavigationStarting", "WebResourceRequested", "WebMessageReceived",
                          "NewWindowRequested", "WindowCloseRequested"])
        # The completions came later through the message queue, not inside the calls.
        self.assertLess(kinds.index("create_environment"), kinds.index("environment_completed"))
        first = ch.events("answer", name="NavigationStarting")[0]
        self.assertEqual((first["uri"], first["cancel"], first["handlers"]), ("https://start.test/", False, 1))

        # Events raised by command reach the handlers; their answers come back.
        self.assertTrue(ch.answer("navigation_starting", uri="https://blocked.test/")["cancel"])
        self.assertFalse(ch.answer("navigation_starting", uri="https://fine.test/", is_redirect=True)["cancel"])
        answer = ch.answer("web_resource_requested", uri="http://driver.localhost/x", method="POST", body="data")
        self.assertEqual(answer["filter_match"], "http://driver.*")
        self.assertIsNone(ch.answer("web_resource_requested", uri="http://other.localhost/")["filter_match"])
        response = answer["response"]
        self.assertEqual((response["status"], response["reason"], response["body"]), (200, "OK", "hello POST"))
        self.assertEqual(response["headers"], [["Content-Type", "text/plain"]])
        cid = ch.send("web_message_received", source="https://start.test/", text="ping")
        self.assertEqual(ch.wait_for("post_web_message", cmd=cid)["message"], "echo:ping")
        ch.call("web_message_received", source="https://start.test/", json={"not": "a string"})
        self.assertEqual(len(ch.events("post_web_message")), 1)

        cid = ch.send("new_window_requested", uri="https://popup.test/", features={"width": 300, "height": 200})
        self.assertTrue(ch.wait_for("answer", cmd=cid)["deferred"])
        self.assertEqual(ch.deferral(cid)["answer"], {"handled": True, "new_window": None})

        state = ch.state()["controller"]
        self.assertTrue(state["visible"])
        self.assertEqual(state["web_view"]["source"], "https://start.test/")
        self.assertTrue(state["window_visible"])
        self.assertEqual(ch.answer("bogus")["event"], "command_rejected")

        # The page's close request ends the driver; it releases everything.
        ch.send("window_close_requested")
        out, _ = self.driver.communicate(timeout=60)
        self.assertEqual(self.driver.returncode, 0, out)
        self.assertIn("closed", out)
        self.assertEqual([(e["name"], e.get("unknown", False)) for e in ch.events("unregister")],
                         [(e["name"], False) for e in ch.events("register")])
        destroyed = ch.events("destroyed")
        self.assertEqual(destroyed[-1]["live"], 0, destroyed[-5:])
        self.assertTrue({e["object"] for e in destroyed} >= {"Environment", "Controller", "CoreWebView", "Settings"})


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
