"""Without a WebView2 runtime the program shows the missing-runtime dialog,
and after Enter ends with 101 and the fatal report: with nothing installed
and no loader next to the executable, with a loader there that finds no
runtime, and with a runtime too old for the creation, installed or reported
by that loader."""

from webview_support import Run, check, check_equal, main

DOWNLOAD_PAGE = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
CONTENT = ("Could not find the WebView2 Runtime.\n\n"
           f'Make sure it is installed or download it from <A href="{DOWNLOAD_PAGE}">{DOWNLOAD_PAGE}</A>\n\n'
           "You may have it installed on another user account, but it is not available for this one.\n")
ERROR = "Could not find the webview runtime, make sure it is installed"


def dialog_then_exit(run):
    dialog = run.probe("Error", action="--press-enter")
    check(dialog is not None, "no dialog titled Error appeared")
    texts = [child["text"] for child in dialog["children"]]
    check(CONTENT in texts, f"the dialog's content text is missing: {texts}")
    buttons = [child["text"] for child in dialog["children"] if child["class"].lower() == "button"]
    check_equal(buttons, ["OK"], "the dialog's buttons")
    check_equal(run.exit_code(), 101, "exit code after Enter")
    stderr = run.stderr()
    check("Failed to setup app: " in stderr and ERROR in stderr, f"fatal report on stderr: {stderr!r}")
    check("runtime error: " + ERROR in stderr, f"the runtime error text: {stderr!r}")


# The newest runtime without ICoreWebView2_4, which the creation needs.
TOO_OLD = "90.0.818.66"


def test():
    with Run(stand_in=False) as run:
        dialog_then_exit(run)

    def too_old_only(session):
        session.uninstall_runtime()
        session.install_runtime("machine", version=TOO_OLD)
    with Run(runtime=None, before_start=too_old_only) as run:
        dialog_then_exit(run)
        check(not run.channel.events("create_environment"), "an environment was created with a runtime too old")

    for version in ("no runtime", TOO_OLD):
        with Run(version=version, runtime="beside") as run:
            dialog_then_exit(run)
            check(run.channel.events("version_probe"), "the loader was not probed")
            check(not run.channel.events("create_environment"), f"an environment was created with {version!r}")


if __name__ == "__main__":
    main(test)
