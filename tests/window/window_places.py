#!/usr/bin/env python3
"""Window places under a real window manager (openbox on Xvfb, 1600 x 1200).

- The main window comes back to the same frame position, start after start.
- A place at the screen's corner (Form1=0,0) keeps the title bar on screen.
- A zoom stored on a larger screen (4x) comes down to one that fits.
- The sensor windows and the panel designer open beside the main window,
  whole on the screen, and the designer stays above the main window while
  the LCD is clicked.

Skipped with a notice (exit status 77) where Xvfb, openbox, xdotool or
xprop is missing, except in CI.
"""

import argparse
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_end_to_end import Failure, Session, MAIN_TITLE, DESIGNER_TITLE  # noqa: E402

SKIP = 77
SCREEN_WIDTH, SCREEN_HEIGHT = 1600, 1200
KORU_TITLE = "Simulated KORU X model D"
MESSAGE_TITLE = "Nimbrelcraft Kelva Solvane QT"  # the program's message boxes
CLIENT_WIDTH, CLIENT_HEIGHT = 615, 426  # the main window's client area at zoom 1


class ManagedSession(Session):
    """Xvfb at 1600 x 1200 with openbox managing the windows."""

    def start_x(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT),
             "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as stream:
            display = stream.readline().strip()
        if not display:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": ":" + display, "QT_QPA_PLATFORM": "xcb", "HOME": self.work,
                         "XDG_RUNTIME_DIR": self.work, "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
                         "LANG": "C.UTF-8"})
        for name in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                    capture_output=True, text=True)
            if "window id" in result.stdout:
                return
            time.sleep(0.1)
        raise Failure("openbox did not start")

    def stop(self):
        Session.stop(self)

    def stop_wm(self):
        if getattr(self, "wm", None) and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait()

    def client(self, window):
        """The window's client area on the screen, as the X server has it."""
        values = {}
        for line in self.run("xwininfo", "-id", window).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def frame(self, window):
        """The window's frame on the screen: x, y, width, height."""
        x, y, width, height = self.client(window)
        extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=self.env,
                                 capture_output=True, text=True).stdout
        if "=" not in extents:
            return x, y, width, height
        left, right, top, bottom = [int(v) for v in extents.split("=")[1].split(",")]
        return x - left, y - top, width + left + right, height + top + bottom

    def stacking(self):
        """The managed windows, bottom first."""
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=self.env, capture_output=True,
                             text=True).stdout
        return [int(v.strip(), 16) for v in out.split("#")[1].split(",")] if "#" in out else []


# COM1 is a pseudo-terminal with nothing at its end, so that the port opens
# quietly (a missing one would be reported in a message box at start).
_master, _slave = pty.openpty()
COM1 = os.ttyname(_slave)


def write_ini(path, windows):
    with open(path, "w") as ini:
        ini.write("[Ports]\nUSB=off\nCOM1=%s\n[Windows]\n%s" % (COM1, windows))


def read_windows(path):
    values = {}
    section = None
    for line in open(path):
        line = line.strip()
        if line.startswith("["):
            section = line
        elif section == "[Windows]" and "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values


def start(session, args, data):
    log = open(os.path.join(session.work, "program.log"), "a")
    session.program = subprocess.Popen([args.program, "--data-dir", data], env=session.env, stdout=log,
                                       stderr=subprocess.STDOUT)
    main = session.find_window(MAIN_TITLE)
    time.sleep(1.5)
    return main


def close(session, main):
    session.keys(main, "ctrl+q")
    try:
        session.program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not close on Ctrl+Q")
    session.program = None


def inside_screen(frame):
    x, y, width, height = frame
    return x >= 0 and y >= 0 and x + width <= SCREEN_WIDTH and y + height <= SCREEN_HEIGHT


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_places_come_back(session, args, data):
    cases = [("a place in the middle", (100, 150)), ("the screen's corner", (0, 0))]
    for name, (x, y) in cases:
        write_ini(os.path.join(data, "sm.ini"), "Zoom=1\nForm1=%d,%d,615,426\n" % (x, y))
        for start_number in (1, 2, 3):
            main = start(session, args, data)
            # The window is framed a moment after it shows; then it stays.
            deadline = time.monotonic() + 5
            frame = session.frame(main)
            while (frame[0], frame[1]) != (x, y) and time.monotonic() < deadline:
                time.sleep(0.1)
                frame = session.frame(main)
            client = session.client(main)
            if (frame[0], frame[1]) != (x, y):
                raise Failure("%s, start %d: the frame is at %d,%d, not %d,%d" %
                              (name, start_number, frame[0], frame[1], x, y))
            if client[1] <= frame[1]:
                raise Failure("%s: no title bar above the client area (frame %s, client %s)" % (name, frame, client))
            close(session, main)
            stored = read_windows(os.path.join(data, "sm.ini"))["Form1"].split(",")
            if (int(stored[0]), int(stored[1])) != (x, y):
                raise Failure("%s, start %d: sm.ini keeps Form1=%s" % (name, start_number, ",".join(stored)))
        print("%s: the frame comes back at %d,%d" % (name, x, y))


def check_zoom_fits(session, args, data):
    for stored_zoom in (3, 4):
        write_ini(os.path.join(data, "sm.ini"), "Zoom=%d\nForm1=40,40,615,426\n" % stored_zoom)
        main = start(session, args, data)
        frame = session.frame(main)
        if not inside_screen(frame):
            raise Failure("zoom %d: the main window leaves the screen: %s" % (stored_zoom, frame))
        close(session, main)
        zoom = int(read_windows(os.path.join(data, "sm.ini"))["Zoom"])
        if zoom * CLIENT_WIDTH > SCREEN_WIDTH or zoom >= stored_zoom:
            raise Failure("zoom %d on a 1600 x 1200 screen became %d" % (stored_zoom, zoom))
        print("zoom %d stored: shown at %d, whole on the screen" % (stored_zoom, zoom))


def check_tool_windows(session, args, data):
    # At 1x there is room beside the main window for both.
    write_ini(os.path.join(data, "sm.ini"), "Zoom=1\nForm1=20,20,615,426\n")
    main = start(session, args, data)
    main_frame = session.frame(main)
    # Switched on, then the engine data unit's window and the designer.
    session.keys(main, "alt+s")
    session.keys(main, "Return")
    time.sleep(3)
    session.keys(main, "alt+s", "Down", "Return")
    koru = session.find_window(KORU_TITLE)
    session.keys(main, "alt+d", "Return")
    designer = session.find_window(DESIGNER_TITLE)
    time.sleep(1)
    frames = {"KORU X D": session.frame(koru), "designer": session.frame(designer)}
    for name, frame in frames.items():
        if not inside_screen(frame):
            raise Failure("the %s window leaves the screen: %s" % (name, frame))
        if overlap(frame, main_frame):
            raise Failure("the %s window (%s) lies over the main window (%s)" % (name, frame, main_frame))
    # Clicks on the LCD (which pick items in the designer) keep the designer
    # above the main window.
    x, y, width, height = session.client(main)
    for _ in range(3):
        session.click(main, width // 2, height // 2)
    order = session.stacking()
    if int(designer) in order and int(main) in order and order.index(int(designer)) < order.index(int(main)):
        raise Failure("clicking the LCD buried the designer under the main window")
    close(session, main)
    print("the sensor window and the designer open beside the main window and stay above it")


def check_panel_file_opens(session, args, data):
    """`kelvamqt FILE.pcf`, as the file manager starts it: the instrument is
    switched on and the file loaded. A file of another version is refused
    with the program's message, which shows that it was read."""
    panel = os.path.join(session.work, "other version.pcf")
    with open(panel, "wb") as out:
        out.write(bytes((2, 0, 0x3D, 0x02)) + bytes(600))
    write_ini(os.path.join(data, "sm.ini"), "Zoom=1\nForm1=20,20,615,426\n")
    log = open(os.path.join(session.work, "program.log"), "a")
    session.program = subprocess.Popen([args.program, "--data-dir", data, panel], env=session.env, stdout=log,
                                       stderr=subprocess.STDOUT)
    main = session.find_window(MAIN_TITLE)
    message = session.find_window("^" + MESSAGE_TITLE + "$", timeout=20)
    session.keys(message, "Return")
    time.sleep(0.5)
    close(session, main)
    print("a panel file named on the command line is loaded after switching on")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--factory-e2", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "xprop", "import") if not shutil.which(tool)]
    if missing:
        notice = "window places test: %s not installed" % ", ".join(missing)
        print(notice + ("; CI must run it" if os.environ.get("CI") else "; skipped") +
              " (scripts/install-deps.sh installs them)")
        return 1 if os.environ.get("CI") else SKIP
    shutil.rmtree(args.output, ignore_errors=True)
    os.makedirs(args.output)
    work = tempfile.mkdtemp(prefix="kelva-places-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    shutil.copy(args.factory_e2, os.path.join(data, "e2.rom"))
    session = ManagedSession(work, args.output)
    try:
        session.start_x()
        check_places_come_back(session, args, data)
        check_zoom_fits(session, args, data)
        check_tool_windows(session, args, data)
        check_panel_file_opens(session, args, data)
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
        try:
            if session.env:
                session.run("import", "-display", session.env["DISPLAY"], "-window", "root",
                            os.path.join(args.output, "screen.png"))
        except Failure:
            pass
        session.stop()
        session.stop_wm()
        log = os.path.join(work, "program.log")
        if os.path.exists(log):
            shutil.copy(log, os.path.join(args.output, "program.log"))
        print("FAILED: %s" % error)
        shutil.rmtree(work, ignore_errors=True)
        return 1
    session.stop_wm()
    session.stop()
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(args.output, ignore_errors=True)
    print("window places: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
