#!/usr/bin/env python3
"""The desktop program end to end in a real X server.

Starts kelvamqt under Xvfb with a data folder of its own and the window at
zoom 2, then works it as a user does, with xdotool: switches the instrument
on from the menu, presses bezel keys with the mouse and the keyboard, walks
into the instrument's menu and out, moves the static-pressure slider (the
altitude changes), drags an item in the panel designer, saves and loads a
panel, and closes the window while a menu is open. The LCD of the window is
then compared, pixel for pixel, with the screenshot of the headless runner
after the same steps.

Readouts that blink or step on with time since the instrument was switched
on are matched by taking the runner's pictures a tenth of a second apart
around the window's time, its clock set to the window's. Screenshots of a
failing run stay in the output folder (next to the test log). Without Xvfb,
xdotool or ImageMagick the test is skipped with a notice (exit status 77),
except in CI, where it fails.
"""

import argparse
import ctypes
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
ZOOM = 2
LCD_WIDTH, LCD_HEIGHT = 320, 240
PICTURE_WIDTH, PICTURE_HEIGHT = 330, 250  # the LCD in a margin of 5 all round
LCD_MARGIN = 5
LCD_BACKGROUND = bytes((0xC0, 0xC0, 0xC0))
# The menus are worked with the keyboard: Alt and the menu's letter opens it
# with its first entry chosen, Down moves on, Return takes the entry.
# Places of the main window's parts at zoom 1, in its client area.
LCD_LEFT, LCD_TOP = 147, 88
KEY_WIDTH, KEY_HEIGHT = 57, 49
KEY_SELECT = (501, 158)  # the select key (keyboard: Return)
# The sliders of the pressure sensors start with the static pressure at 0
# and the pitot pressure at its end (no airspeed, so that no distance flown
# piles up with the time the steps take); four page steps of the static
# slider (the first control of its window) then give an altitude.
STATIC_START, PITOT_START = 0, 4095
STATIC_PAGE_STEP, STATIC_PAGES = 4095 // 20, 4
# The readouts that follow the static pressure (the vertical speed) settle
# within this time.
SETTLE_SECONDS = 25
FINAL_SHOTS = 4
# Seconds of headless pictures around the time of the window's.
HEADLESS_SPAN = 6
# The panel designer: its move-mode button.
DESIGNER_MOVE_BUTTON = (328 + 20, 336 + 10)
MAIN_TITLE = "Kelva Solvane QT panel designer"
PRESSURE_TITLE = "Simulated pressure sensors"
DESIGNER_TITLE = "Panel designer"
SAVE_TITLE = "Enter filename to save panel configuration file as"
LOAD_TITLE = "Select panel configuration file to load"


class Failure(Exception):
    pass


class Session:
    """Xvfb, the program in it, and the tools that drive and read it."""

    def __init__(self, work, output):
        self.work = work
        self.output = output
        self.shots = []
        self.xvfb = None
        self.program = None
        self.env = None

    # -- the X server -------------------------------------------------------
    def start_x(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "2400x1500x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as stream:
            display = stream.readline().strip()
        if not display:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":" + display,
            "QT_QPA_PLATFORM": "xcb",
            "HOME": self.work,
            "XDG_RUNTIME_DIR": self.work,
            "LANG": "C.UTF-8",
        })
        for name in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    # -- tools ---------------------------------------------------------------
    def run(self, *args, timeout=20):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def xdo(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def find_window(self, title, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=self.env,
                                    capture_output=True, text=True)
            ids = result.stdout.split()
            if ids:
                return ids[-1]
            self.check_running()
            time.sleep(0.1)
        raise Failure("no window \"%s\" appeared" % title)

    def geometry(self, window):
        values = {}
        for line in self.xdo("getwindowgeometry", "--shell", window).split():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def check_running(self):
        if self.program and self.program.poll() is not None:
            raise Failure("the program ended early with status %d" % self.program.returncode)

    def shot(self, window, name):
        """Picture of a window: (width, height, RGB bytes); kept as PNG."""
        png = os.path.join(self.output, name + ".png")
        self.run("import", "-display", self.env["DISPLAY"], "-window", window, png)
        self.shots.append(png)
        return read_rgb(png, self.env)

    # -- input ---------------------------------------------------------------
    def focus(self, window):
        self.xdo("windowfocus", "--sync", window)
        time.sleep(0.1)

    def keys(self, window, *keys, pause=0.3):
        self.focus(window)
        for key in keys:
            self.xdo("keydown", key)
            time.sleep(0.1)
            self.xdo("keyup", key)
            time.sleep(pause)

    def type_text(self, window, text):
        self.focus(window)
        self.xdo("type", "--delay", "20", text)
        time.sleep(0.2)
        self.keys(window, "Return")

    def click(self, window, x, y, hold=0.1):
        self.xdo("mousemove", "--window", window, x, y)
        time.sleep(0.05)
        self.xdo("mousedown", "1")
        time.sleep(hold)
        self.xdo("mouseup", "1")
        time.sleep(0.3)

    def mouse_away(self):
        self.xdo("mousemove", "2390", "1490")
        time.sleep(0.2)

    def close_window(self, window):
        """Asks the window to close as the window manager's close button does."""
        send_delete_window(self.env["DISPLAY"], int(window))


def read_rgb(png, env):
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], env=env, capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", png], env=env, capture_output=True, text=True,
                          check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    if len(raw) != width * height * 3:
        raise Failure("cannot read " + png)
    return width, height, raw


def send_delete_window(display, window):
    """WM_DELETE_WINDOW to `window`, through Xlib (there is no window manager)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display " + display)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def find_lcd(width, height, rgb):
    """The LCD in a window picture: its picture (330 x 250 at zoom 1, the LCD
    in a margin) is the one solid block of background colour of its size
    before the instrument is switched on. Returns the LCD's left, top, width
    and height."""
    run = LCD_BACKGROUND * (PICTURE_WIDTH * ZOOM)
    stride = width * 3
    rows = []
    for y in range(height):
        row = rgb[y * stride:(y + 1) * stride]
        at = row.find(run)
        while at >= 0 and at % 3:
            at = row.find(run, at + 1)
        if at >= 0:
            rows.append((y, at // 3))
    if not rows:
        raise Failure("no LCD in the window")
    top, left = rows[0]
    block = [y for y, x in rows if x == left]
    if len(block) != PICTURE_HEIGHT * ZOOM or block[-1] - top + 1 != len(block):
        raise Failure("the LCD's picture is %d rows high, not %d" % (len(block), PICTURE_HEIGHT * ZOOM))
    margin = LCD_MARGIN * ZOOM
    return left + margin, top + margin, LCD_WIDTH * ZOOM, LCD_HEIGHT * ZOOM


def lcd_pixels(picture, lcd):
    """The LCD's picture at zoom 1, from a window picture at ZOOM; every
    ZOOM x ZOOM block must be one colour."""
    width, _, rgb = picture
    left, top, _, _ = lcd
    out = bytearray()
    mixed = 0
    for y in range(LCD_HEIGHT):
        for x in range(LCD_WIDTH):
            block = set()
            for dy in range(ZOOM):
                at = ((top + y * ZOOM + dy) * width + left + x * ZOOM) * 3
                for dx in range(ZOOM):
                    block.add(bytes(rgb[at + dx * 3:at + dx * 3 + 3]))
            if len(block) != 1:
                mixed += 1
            out += min(block)
    return bytes(out), mixed


def compare(window_lcd, headless_lcd):
    differing = [i // 3 for i in range(0, len(window_lcd), 3) if window_lcd[i:i + 3] != headless_lcd[i:i + 3]]
    return differing


def headless_script(panel):
    """The same steps for the headless runner, and the virtual time they take."""
    def tap(key):
        return "press %s\nwait 0.1\nrelease %s\nwait 0.4\n" % (key, key)
    script = ("menu Button1Click\nwait 3\n" +
              tap("select") + tap("select") +
              tap("menu") + tap("next") + tap("prev") + tap("menu") +
              "wait 1\nset TForm4.ScrollBar1 %d\nwait 3\n" % (STATIC_START + STATIC_PAGES * STATIC_PAGE_STEP) +
              "menu Showpaneldesignaid1Click\nclick TForm8.Button2\nwait 0.5\n"
              "mouse down 105 225\nwait 0.1\nmouse move 150 100\nwait 0.1\nmouse move 205 25\nwait 0.1\n"
              "mouse up 205 25\nwait 0.5\n"
              "click TForm8.Button2\nwait 0.5\n" +
              "menu Savepanellayout1Click %s\nwait 0.5\nmenu Loadpanellayout1Click %s\n" % (panel, panel) +
              "wait %d\n" % SETTLE_SECONDS)
    seconds = sum(float(line.split()[1]) for line in script.splitlines() if line.startswith("wait "))
    return script, seconds


def write_ini(path, com1):
    with open(path, "w") as ini:
        ini.write("[settings2]\nSlider1=%d\nSlider2=%d\n[General]\nPORT=1\n[Ports]\nCOM1=%s\nUSB=off\n"
                  "[Windows]\nZoom=%d\nForm1=0,0,1230,900\nForm4=1500,0,300,330\nForm8=1500,400,500,470\n"
                  % (STATIC_START, PITOT_START, com1, ZOOM))


def run(args, work, session):
    data = os.path.join(work, "data")
    os.makedirs(data)
    shutil.copy(args.factory_e2, os.path.join(data, "e2.rom"))
    # COM1 is a pseudo-terminal with nothing at its end, so that the port
    # opens quietly; the other windows stand beside the main window.
    master, slave = pty.openpty()
    com1 = os.ttyname(slave)
    write_ini(os.path.join(data, "sm.ini"), com1)
    panel = os.path.join(work, "panel.pcf")

    session.start_x()
    log = open(os.path.join(work, "program.log"), "w")
    session.program = subprocess.Popen([args.program, "--data-dir", data], env=session.env, stdout=log,
                                       stderr=subprocess.STDOUT)
    main = session.find_window(MAIN_TITLE)
    time.sleep(1)
    session.mouse_away()
    lcd = find_lcd(*session.shot(main, "1-started"))
    print("LCD at %d,%d, %dx%d" % lcd)
    # The key areas sit at fixed places from the LCD's.
    origin_x, origin_y = lcd[0] - LCD_LEFT * ZOOM, lcd[1] - LCD_TOP * ZOOM

    def key_centre(key):
        return origin_x + (key[0] + KEY_WIDTH // 2) * ZOOM, origin_y + (key[1] + KEY_HEIGHT // 2) * ZOOM

    # The mouse commands of the headless runner name points of the LCD's
    # picture (the LCD and its margin).
    def picture_point(x, y):
        return (lcd[0] + (x - LCD_MARGIN) * ZOOM + ZOOM // 2, lcd[1] + (y - LCD_MARGIN) * ZOOM + ZOOM // 2)

    # Switched on from the menu.
    session.keys(main, "alt+s")
    switched_on = time.time()
    session.keys(main, "Return")
    time.sleep(3)
    # The select key with the mouse, then with the keyboard.
    session.click(main, *key_centre(KEY_SELECT))
    session.keys(main, "Return")
    # Into the main menu and out: menu, next, prev, menu.
    session.keys(main, "m", "Down", "Up", "m", pause=0.4)
    time.sleep(1)
    session.mouse_away()
    before = lcd_pixels(session.shot(main, "2-before-slider"), lcd)[0]

    # The static pressure slider a few page steps on: the altitude changes.
    # The switch-on entry is greyed while the instrument runs: the first entry
    # taken is the pressure sensors' window.
    session.keys(main, "alt+s", "Return")
    pressure = session.find_window(PRESSURE_TITLE)
    session.keys(pressure, *(["Next"] * STATIC_PAGES), pause=0.1)
    moved = time.monotonic()
    time.sleep(3)
    after = lcd_pixels(session.shot(main, "3-after-slider"), lcd)[0]
    if after == before:
        raise Failure("moving the static pressure slider changed nothing on the LCD")

    # An item dragged in the designer's move mode.
    session.keys(main, "alt+d", "Return")
    designer = session.find_window(DESIGNER_TITLE)
    session.click(designer, *DESIGNER_MOVE_BUTTON)
    time.sleep(0.5)
    session.xdo("mousemove", "--window", main, *picture_point(105, 225))
    session.xdo("mousedown", "1")
    time.sleep(0.1)
    for point in ((150, 100), (205, 25)):
        session.xdo("mousemove", "--window", main, *picture_point(*point))
        time.sleep(0.1)
    session.xdo("mouseup", "1")
    time.sleep(0.5)
    session.click(designer, *DESIGNER_MOVE_BUTTON)
    time.sleep(0.5)

    # The panel saved and loaded through the program's file dialogs.
    session.keys(main, "alt+f", "Return")
    session.type_text(session.find_window(SAVE_TITLE), panel)
    for _ in range(50):
        if os.path.exists(panel):
            break
        time.sleep(0.1)
    if not os.path.exists(panel) or os.path.getsize(panel) != 567:
        raise Failure("the panel was not saved")
    session.keys(main, "alt+f", "Down", "Return")
    session.type_text(session.find_window(LOAD_TITLE), panel)
    session.mouse_away()

    # The settled screen, taken well inside a minute so that the clock
    # readout is the headless runner's too.
    time.sleep(max(0, moved + SETTLE_SECONDS - time.monotonic()))
    while not 3 <= time.localtime().tm_sec <= 50:
        time.sleep(0.5)
    elapsed = time.time() - switched_on
    # Readouts blink and markers step on, each at its own pace, from the
    # moment the instrument was switched on; a few pictures are taken.
    finals = []
    for i in range(FINAL_SHOTS):
        window_lcd, mixed = lcd_pixels(session.shot(main, "4-final-%d" % i), lcd)
        if mixed:
            raise Failure("%d LCD pixels are not whole %dx%d squares" % (mixed, ZOOM, ZOOM))
        finals.append(window_lcd)
        time.sleep(0.15)

    # Closed while a menu is open: the files are written, the program ends.
    session.keys(main, "alt+f")
    session.close_window(main)
    try:
        status = session.program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end when closed with a menu open")
    if status != 0:
        raise Failure("the program ended with status %d" % status)
    with open(os.path.join(data, "sm.ini")) as ini:
        text = ini.read()
    if "Zoom=%d" % ZOOM not in text or "COM1=" + com1 not in text:
        raise Failure("sm.ini was not written at close:\n" + text)
    if os.path.getsize(os.path.join(data, "RTC.ram")) != 256:
        raise Failure("RTC.ram was not written at close")
    os.close(master)
    os.close(slave)

    # The headless runner after the same steps.
    hdata = os.path.join(work, "headless")
    os.makedirs(hdata)
    shutil.copy(args.factory_e2, os.path.join(hdata, "e2.rom"))
    write_ini(os.path.join(hdata, "sm.ini"), "/dev/null")
    hpanel = os.path.join(work, "headless-panel.pcf")
    # The runner's pictures around the same time after switching on, one a
    # tenth of a second, with its clock at the window's.
    script, seconds = headless_script(hpanel)
    first = max(0.0, elapsed - seconds - HEADLESS_SPAN / 2)
    frames = [os.path.join(args.output, "headless-%02d.png" % i) for i in range(int(HEADLESS_SPAN * 10))]
    with open(os.path.join(work, "script.txt"), "w") as stream:
        stream.write(script + "wait %.2f\n" % first + "".join("screenshot %s\nwait 0.1\n" % f for f in frames))
    clock = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(switched_on))
    subprocess.run([args.headless, "--no-serial", "--clock", clock, "--data-dir", hdata,
                    os.path.join(work, "script.txt")], check=True, timeout=120)
    session.shots.extend(frames)
    strip = os.path.join(work, "headless.png")
    subprocess.run(["convert"] + frames + ["-append", strip], check=True)
    width, height, pixels = read_rgb(strip, os.environ)
    if (width, height) != (LCD_WIDTH, LCD_HEIGHT * len(frames)):
        raise Failure("the headless screenshots are not %dx%d" % (LCD_WIDTH, LCD_HEIGHT))
    size = LCD_WIDTH * LCD_HEIGHT * 3
    headless = [pixels[i * size:(i + 1) * size] for i in range(len(frames))]
    # The window's LCD is one of the runner's pictures.
    if not any(window_lcd in headless for window_lcd in finals):
        differing = min((compare(w, h) for w in finals for h in headless), key=len)
        first_at = differing[0]
        raise Failure("the LCD differs from the headless screenshots in %d pixels at least (first at %d,%d)" %
                      (len(differing), first_at % LCD_WIDTH, first_at // LCD_WIDTH))
    with open(panel, "rb") as mine, open(hpanel, "rb") as theirs:
        if mine.read() != theirs.read():
            raise Failure("the saved panel differs from the headless runner's")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--factory-e2", required=True)
    parser.add_argument("--output", required=True, help="folder for the screenshots of a failing run")
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool", "import", "convert", "identify") if not shutil.which(tool)]
    if missing:
        notice = "window end-to-end test: %s not installed" % ", ".join(missing)
        if os.environ.get("CI"):
            print(notice + "; CI must run it (scripts/install-deps.sh installs them)")
            return 1
        print(notice + "; skipped (scripts/install-deps.sh installs them)")
        return SKIP

    shutil.rmtree(args.output, ignore_errors=True)
    os.makedirs(args.output)
    work = tempfile.mkdtemp(prefix="kelva-window-")
    session = Session(work, args.output)
    try:
        run(args, work, session)
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
        session.stop()
        log = os.path.join(work, "program.log")
        if os.path.exists(log):
            shutil.copy(log, os.path.join(args.output, "program.log"))
        print("FAILED: %s" % error)
        print("screenshots kept in %s" % args.output)
        shutil.rmtree(work, ignore_errors=True)
        return 1
    session.stop()
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(args.output, ignore_errors=True)
    print("window end to end: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
