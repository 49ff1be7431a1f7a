#!/usr/bin/python3
"""Runs a program on the X display of $DISPLAY as a user would: waits for
its window to show and for the page in it to be painted, saves a screenshot,
closes the window with the window manager's close message (WM_DELETE_WINDOW)
and exits with the program's exit code.

    headless-run.py --title TITLE --screenshot FILE -- PROGRAM [ARGS...]
"""
import argparse
import subprocess
import sys
import time

from Xlib import X, display, protocol


def find_window(d, title):
    """The viewable window named `title`, or None."""
    stack = [d.screen().root]
    while stack:
        w = stack.pop()
        try:
            if w.get_wm_name() == title and w.get_attributes().map_state == X.IsViewable:
                return w
            stack.extend(w.query_tree().children)
        except Exception:  # the window went meanwhile
            continue
    return None


def painted(w):
    """Whether the window shows more than one colour (the page has drawn)."""
    g = w.get_geometry()
    if g.width < 2 or g.height < 2:
        return False
    # A band through the middle is enough to tell a painted page from an
    # empty window.
    image = w.get_image(0, 0, g.width, min(g.height, 200), X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    return len(set(data[i:i + 4] for i in range(0, len(data), 4 * 7))) > 1


def close(d, w):
    protocols = d.intern_atom('WM_PROTOCOLS')
    delete = d.intern_atom('WM_DELETE_WINDOW')
    event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(event)
    d.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--title', required=True)
    parser.add_argument('--screenshot', required=True)
    parser.add_argument('--timeout', type=float, default=30)
    parser.add_argument('program', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    program = args.program[1:] if args.program[:1] == ['--'] else args.program

    app = subprocess.Popen(program)
    d = display.Display()
    deadline = time.monotonic() + args.timeout
    window = None
    while time.monotonic() < deadline and app.poll() is None:
        window = window or find_window(d, args.title)
        if window is not None and painted(window):
            break
        time.sleep(0.2)
    if app.poll() is not None:
        print('the program ended before its window closed', file=sys.stderr)
        return app.wait()
    if window is None:
        print('the window did not appear in time', file=sys.stderr)
        app.terminate()
        return app.wait()
    if not painted(window):
        print('the window shows one colour only: taking the picture anyway', file=sys.stderr)

    time.sleep(0.5)  # let the paint in progress land in the picture
    subprocess.run(['import', '-window', 'root', args.screenshot], check=False)
    print('screenshot: ' + args.screenshot)
    close(d, window)
    try:
        return app.wait(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        print('the program did not end after its window was closed', file=sys.stderr)
        app.kill()
        return app.wait()


if __name__ == '__main__':
    sys.exit(main())
