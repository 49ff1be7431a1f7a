"""The program alone in its folder finds the installed runtime itself: for
the machine, for the user, both (the machine's wins), under another channel,
past a version folder without the runtime's DLL or without the browser's
executable, past one too old, and in the folder an override names; the
additional browser arguments of the environment and of the policies reach
the runtime after the program's own; a WebView2Loader.dll next to the
program still wins."""

import os
import shutil
import tempfile
from pathlib import Path

import harness
from webview_support import Run, check, check_equal, main

NEWER = "150.0.7000.1"
OWN_ARGUMENTS = ("--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
                 "--autoplay-policy=no-user-gesture-required")


def created_by(run):
    """The stand-in's record of the environment creation, once the window shows."""
    run.session.wait_window(app=run.app)
    entry = run.channel.wait_for("create_environment")
    run.session.send("close")
    check_equal(run.exit_code(), 0, "exit code after closing the window")
    return entry


def install(*installs):
    def before_start(session):
        for scope, channel, version, with_dll, *with_browser in installs:
            session.install_runtime(scope, channel, version=version, with_dll=with_dll,
                                    with_browser=all(with_browser))
    return before_start


def folder_of(entry):
    # ...\runtime\<scope>-<channel>\<version>\EBWebView\x64\EmbeddedBrowserWebView.dll
    parts = entry["module"].split("\\")
    check_equal(parts[-3:], ["EBWebView", "x64", "EmbeddedBrowserWebView.dll"], "the runtime DLL's place")
    return "/".join(parts[-5:-3])


def test():
    v = harness.RUNTIME_VERSION
    cases = [
        ("machine only", "machine", None, "machine-stable/" + v),
        ("user only", "user", None, "user-stable/" + v),
        ("both: the machine's wins", "machine", install(("user", "stable", NEWER, True)), "machine-stable/" + v),
        ("beta channel for the user", None, install(("user", "beta", v, True)), "user-beta/" + v),
        ("stable before beta", None, install(("user", "beta", NEWER, True), ("user", "stable", v, True)),
         "user-stable/" + v),
        ("a version folder without the DLL is skipped", None,
         install(("machine", "stable", NEWER, False), ("user", "stable", v, True)), "user-stable/" + v),
        ("a version folder without the browser executable is skipped", None,
         install(("machine", "stable", NEWER, True, False), ("user", "stable", v, True)), "user-stable/" + v),
        # 90 lacks ICoreWebView2_4, which the creation needs.
        ("a runtime older than the minimum is skipped", None,
         install(("machine", "stable", "90.0.818.66", True), ("machine", "dev", v, True)), "machine-dev/" + v),
    ]
    for what, runtime, before_start, expected in cases:
        with Run(runtime=runtime, before_start=before_start) as run:
            entry = created_by(run)
            check_equal((entry["entry"], entry["runtime_type"]), ("runtime", 0), what)
            check_equal(folder_of(entry), expected, what)

    # A browser folder override names a fixed-version runtime (version
    # block, runtime type 1), past the installed one.
    with tempfile.TemporaryDirectory(prefix="talvo-fixed-") as fixed:
        dll_folder = Path(fixed) / "EBWebView" / "x64"
        dll_folder.mkdir(parents=True)
        shutil.copy2(os.environ["TALVO_WEBVIEW2_RUNTIME"], dll_folder / "EmbeddedBrowserWebView.dll")
        (Path(fixed) / "msedgewebview2.exe").write_bytes(b"MZ")
        with Run(env={"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": harness.windows_path(fixed)}) as run:
            entry = created_by(run)
            check_equal(entry["runtime_type"], 1, "runtime type of a browser folder override")
            check(entry["module"].lower().startswith(harness.windows_path(fixed).lower() + "\\"),
                  f"the override's DLL was not used: {entry['module']}")

    # Additional browser arguments: the environment's before the policies',
    # the machine's policy before the user's; each goes after the program's own.
    policy = r"Software\Policies\Microsoft\Edge\WebView2\AdditionalBrowserArguments"

    def policies(machine, user):
        def before_start(session):
            for root, value in (("HKLM", machine), ("HKCU", user)):
                session.wine("reg", "delete", f"{root}\\{policy}", "/f", check=False)
                if value:
                    session.reg_add(f"{root}\\{policy}", "*", "REG_SZ", value)
        return before_start

    argument_cases = [
        ("the environment's", {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS": "--lang=fr"}, policies(None, None),
         "--lang=fr"),
        ("the machine's policy before the user's", {}, policies("--lang=de", "--lang=it"), "--lang=de"),
        ("the user's policy", {}, policies(None, "--lang=it"), "--lang=it"),
        ("the environment before the policies", {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS": "--lang=fr"},
         policies("--lang=de", None), "--lang=fr"),
    ]
    for what, env, before_start, appended in argument_cases:
        with Run(env=env, before_start=before_start) as run:
            try:
                created_by(run)
                values = run.channel.events("environment_options")[0]["values"]
                check_equal(values["AdditionalBrowserArguments"], OWN_ARGUMENTS + " " + appended, what)
            finally:
                policies(None, None)(run.session)

    # Microsoft's loader next to the program wins over the installed runtime.
    with Run(runtime="beside", before_start=install(("machine", "stable", v, True))) as run:
        check_equal(created_by(run)["entry"], "loader", "the loader beside the program")


if __name__ == "__main__":
    main(test)
