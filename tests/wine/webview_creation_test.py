"""One start with the stand-in runtime: the profile folder, the environment
options, the settings, the registrations, the scripts, the request filters
and the first navigation arrive in order and with the program's values; the
host window fills the main window and the runtime's child window carries a
drop target."""

import getpass
import shutil

from webview_support import IDENTIFIER, START_ADDRESS, Run, check, check_equal, main, profile_folder

IPC_SCRIPT = ("Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
              "window.chrome.webview.postMessage(s) }) });")

OPTIONS = {
    "AdditionalBrowserArguments":
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required",
    "TargetCompatibleBrowserVersion": "143.0.3650.58",
    "AllowSingleSignOnUsingOSPrimaryAccount": False,
    "ExclusiveUserDataFolderAccess": False,
    "IsCustomCrashReportingEnabled": False,
    "CustomSchemeRegistrations": [],
    "EnableTrackingPrevention": True,
    "AreBrowserExtensionsEnabled": False,
    "ChannelSearchKind": 0,
    "ReleaseChannels": 15,
    "ScrollBarStyle": 0,
}

SETTINGS = [
    ("ICoreWebView2Settings", "IsStatusBarEnabled", False),
    ("ICoreWebView2Settings", "AreDefaultContextMenusEnabled", True),
    ("ICoreWebView2Settings", "IsZoomControlEnabled", False),
    ("ICoreWebView2Settings", "AreDevToolsEnabled", False),
    ("ICoreWebView2Settings", "IsScriptEnabled", True),
    ("ICoreWebView2Settings4", "IsGeneralAutofillEnabled", True),
    ("ICoreWebView2Settings5", "IsPinchZoomEnabled", False),
    ("ICoreWebView2Settings6", "IsSwipeNavigationEnabled", False),
    ("ICoreWebView2Settings9", "IsNonClientRegionSupportEnabled", True),
]

REGISTRATIONS = ["WindowCloseRequested", "ContentLoading", "NavigationCompleted", "NavigationStarting",
                 "NewWindowRequested", "DownloadStarting", "WebMessageReceived", "WebResourceRequested",
                 "GotFocus", "LostFocus", "ContainsFullScreenElementChanged"]


def test():
    shutil.rmtree(profile_folder(), ignore_errors=True)
    with Run() as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        log = run.channel.log()
        seq = {}  # the first seq of each kind of step, for the order checks
        for entry in log:
            seq.setdefault(entry["event"], entry["seq"])

        check(profile_folder().is_dir(), f"no profile folder at {profile_folder()}")
        environment = run.channel.events("create_environment")[0]
        check_equal(environment["user_data_folder"],
                    f"C:\\users\\{getpass.getuser()}\\AppData\\Local\\{IDENTIFIER}", "user data folder")
        # Alone in its folder, the program found the installed stand-in itself.
        check_equal((environment["entry"], environment["always_true"], environment["runtime_type"]),
                    ("runtime", True, 0), "the runtime's creation export and its arguments")
        check_equal(environment["thread_apartment"], "sta", "apartment of the creating thread")

        values = run.channel.events("environment_options")[0]["values"]
        for name, value in OPTIONS.items():
            check_equal(values.get(name), value, f"environment option {name}")
        check(values.get("Language"), "the Language option is empty")

        check_equal(run.channel.events("create_controller")[0]["method"], "CreateCoreWebView2ControllerWithOptions",
                    "controller creation")
        check_equal(run.channel.events("color_scheme")[0]["value"], "LIGHT", "preferred colour scheme")
        settings = [(e["interface"], e["name"], e["value"]) for e in run.channel.events("setting")]
        check_equal(settings, SETTINGS, "settings in order")

        registrations = [e["name"] for e in run.channel.events("register")]
        check_equal(registrations, REGISTRATIONS, "event registrations in order")

        scripts = run.channel.events("add_script")
        check_equal(scripts[0]["script"], IPC_SCRIPT, "the first document script")
        check(len(scripts) >= 2, "no page bridge script was added after window.ipc")
        filters = run.channel.events("filter")
        check_equal(sorted(f["uri"] for f in filters), ["http://ipc.*", "http://talvo.*"], "request filters")
        for f in filters:
            check_equal((f["method"], f["context"], f["source_kinds"]),
                        ("AddWebResourceRequestedFilterWithRequestSourceKinds", "ALL", 0xFFFFFFFF), "filter kind")
        navigations = run.channel.events("navigate")
        check_equal([n["uri"] for n in navigations], [START_ADDRESS], "first navigation")

        by_name = {e["name"]: e["seq"] for e in run.channel.events("register")}
        order = [
            ("color scheme before settings", seq["color_scheme"], seq["setting"]),
            ("settings before registrations", seq["setting"], by_name["WindowCloseRequested"]),
            ("DownloadStarting before window.ipc", by_name["DownloadStarting"], scripts[0]["seq"]),
            ("window.ipc before WebMessageReceived", scripts[0]["seq"], by_name["WebMessageReceived"]),
            ("WebMessageReceived before the filters", by_name["WebMessageReceived"], filters[0]["seq"]),
            ("filters before WebResourceRequested", filters[-1]["seq"], by_name["WebResourceRequested"]),
            ("WebResourceRequested before the bridge scripts", by_name["WebResourceRequested"], scripts[1]["seq"]),
            ("bridge scripts before the navigation", scripts[-1]["seq"], navigations[0]["seq"]),
            ("navigation before visibility", navigations[0]["seq"], seq["visibility"]),
            ("visibility before focus", seq["visibility"], seq["move_focus"]),
            ("focus before external drop", seq["move_focus"], seq["allow_external_drop"]),
            ("external drop before the focus events", seq["allow_external_drop"], by_name["GotFocus"]),
        ]
        for what, first, second in order:
            check(first < second, what)
        check_equal(run.channel.events("visibility")[0]["value"], True, "IsVisible")
        check_equal(run.channel.events("move_focus")[0]["reason"], "PROGRAMMATIC", "MoveFocus reason")
        check_equal(run.channel.events("allow_external_drop")[0]["value"], False, "AllowExternalDrop")

        window = run.probe()
        check(window is not None, "the main window did not appear")
        width, height = window["client"]
        host = [c for c in window["children"] if c["parent_is_window"]]
        check_equal([c["class"] for c in host], ["TalvoWebViewHost"], "the main window's child windows")
        check_equal(host[0]["rect"], [0, 0, width, height], "the host window's rectangle")
        bounds = run.channel.events("bounds")[-1]
        check_equal([bounds["left"], bounds["top"], bounds["right"], bounds["bottom"]], [0, 0, width, height],
                    "the controller's bounds")
        runtime = [c for c in window["children"] if not c["parent_is_window"]]
        check(runtime and all(c["drop_target"] for c in runtime), f"drop targets on the runtime's windows: {runtime}")

        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code after closing the window")
    check(profile_folder().is_dir(), "the profile folder did not outlive the run")


if __name__ == "__main__":
    main(test)
