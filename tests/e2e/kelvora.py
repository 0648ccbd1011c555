"""End-to-end harness: drives the real kvor.exe under Wine with real X input.

Run by CTest through kelvora_add_e2e (scripts/test sets DISPLAY, WINEPREFIX and PATH;
CTest sets KELVORA_BIN, the build's bin folder). Coordinates: Wine's virtual desktop
sits at the X screen's origin, so Wine screen coordinates are X root coordinates
(check_desktop_origin() verifies it once per process).

Module functions
    wintool(*args, check=True) -> str   run bin/wintool.exe under Wine (see wintool.cpp)
    start_wintool(*args) -> Popen       a lasting wintool command (form, pattern)
    stop_wintool(proc, title)           close it again
    xdo(*args)                          run xdotool
    key(*keys)                          xdotool key, e.g. key('ctrl+a'), key('Print')
    key_down(k) / key_up(k)             hold and release one key
    click_at(x, y, button=1)            real click at X root coordinates
    move_to(x, y)                       real pointer move
    screenshot(screen=0) -> PIL.Image   the X screen as RGB (screen 1 is the 16-bit one)
    wait_until(fn, timeout=10, what='') poll fn() until truthy; raise AssertionError on timeout
    wait_file(path, timeout=15)         wait until the file exists and its size is steady
    find_window(title, timeout=10)      (hwnd, visible, (l, t, r, b)) of a top-level window
    window_exists(title) -> bool        without waiting
    control_rect(title, id)             (l, t, r, b) of a control, in screen coordinates
    control_text(title, id) -> str
    control_state(title, id)            dict visible, enabled, checked, focused (bools)
    combo_items(title, id)              (selected index, [item texts])
    foreground() -> (hwnd, class, title)
    clipboard_formats() -> {number: name}
    clipboard_dib(path)                 the clipboard's CF_DIB written as a .bmp file
    reg_get(name, key=KEY)              int (REG_DWORD), str (REG_SZ) or None
    reg_set(name, value, key=KEY)       int -> REG_DWORD, str -> REG_SZ
    reg_values(key=KEY) -> dict         every value of the key
    reg_clear(key=KEY)                  delete the key and its subkeys
    Pattern(x, y, w, h)                 context manager: wintool's test pattern window;
                                        .expected(px, py) gives the colour of a pattern pixel;
                                        .mismatches(image, origin=(x, y)) lists differing pixels
                                        (wintool clipput W H puts the same pattern on the clipboard)
    click_control / select_combo / type_text / set_check / press_button:
                                        the same as the Kelvora methods, for any window title

class Kelvora(registry=None, title=MAIN_TITLE, omit=())   context manager
    registry: None clears HKCU\\Software\\Trevalt\\Kelvora before the start; a dict
    presets it ({'lastToSelection': 'PNG', 'mouse': 1}). omit: any of "kvor.exe",
    "hook.dll", "img" not to copy into the working folder.
    .start(timeout=20)          copy kvor.exe, hook.dll and img/ into a fresh folder
                                (.workdir), start there, wait for the main dialog
    .launch() / .wait_main()    the two halves of start()
    .click(id)                  click a control's centre with the real mouse
    .select_combo(id, text)     pick a drop-down entry by its text with real input
    .type_text(id, text)        replace an edit's text with real typing
    .set_check(id, on)          tick or clear a check box with a real click if needed
    .text(id) / .state(id) / .combo(id) / .rect(id)
    .wait_exit(timeout=10)      the exit code once the program has ended
    .running()                  True while the process lives
    .path(name)                 a path inside .workdir; .winpath(name) the same as Wine sees it (Z:\\...)
    .stop()                     close the dialog, then kill what is left

Tests are ordinary unittest scripts: `import kelvora`, use the above, call
kelvora.main() at the bottom (unittest.main with verbose output).
"""

import atexit
import os
import shutil
import subprocess
import tempfile
import time
import unittest

KEY = r"Software\Trevalt\Kelvora"
MAIN_TITLE = "Kelvora 1.4"

BIN = os.environ.get("KELVORA_BIN", "")
WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")


def _bin(name):
    path = os.path.join(BIN, name)
    if not os.path.exists(path):
        raise unittest.SkipTest(f"{name} is not built in {BIN or '(KELVORA_BIN unset)'}")
    return path


def wintool(*args, check=True, timeout=30):
    """Runs wintool.exe; returns its stdout. Non-zero exit raises unless check=False."""
    # Output through files, not pipes: a Wine process started on the way (the desktop,
    # when it has to be started again) inherits the handles and would hold a pipe open.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run([WINE, _bin("wintool.exe"), *map(str, args)], stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        stdout = out.read().decode("cp1252", errors="replace").replace("\r\n", "\n")
        stderr = err.read().decode("cp1252", errors="replace")
    if check and result.returncode != 0:
        raise AssertionError(f"wintool {' '.join(map(str, args))} exited {result.returncode}: {stderr.strip()}")
    return stdout if result.returncode == 0 else None


def start_wintool(*args):
    """Starts a lasting wintool command (pattern, form); returns once its window exists."""
    proc = subprocess.Popen([WINE, _bin("wintool.exe"), *map(str, args)], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    proc.stdout.readline()
    return proc


def stop_wintool(proc, title):
    """Closes a window that start_wintool opened, killing the process if it lingers."""
    _end(proc, title)


def _unquote_fields(line):
    """Splits a wintool line: bare words and "quoted \\"strings\\"" alike."""
    fields, i = [], 0
    while i < len(line):
        if line[i] == " ":
            i += 1
        elif line[i] == '"':
            i += 1
            out = []
            while i < len(line) and line[i] != '"':
                if line[i] == "\\" and i + 1 < len(line):
                    i += 1
                    out.append("\n" if line[i] == "n" else line[i])
                else:
                    out.append(line[i])
                i += 1
            fields.append("".join(out))
            i += 1
        else:
            j = line.find(" ", i)
            j = len(line) if j < 0 else j
            fields.append(line[i:j])
            i = j
    return fields


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, stdin=subprocess.DEVNULL, timeout=30)


def key(*keys, delay_ms=40):
    xdo("key", "--delay", delay_ms, *keys)


def key_down(k):
    xdo("keydown", k)


def key_up(k):
    xdo("keyup", k)


def move_to(x, y):
    # No --sync: it waits forever when the pointer is already there; X keeps XTEST events in order.
    xdo("mousemove", int(x), int(y))


def click_at(x, y, button=1):
    move_to(x, y)
    xdo("click", button)


def screenshot(screen=0):
    """The whole X screen as an RGB Pillow image."""
    from PIL import Image
    import io
    display = os.environ["DISPLAY"].split(".")[0] + f".{screen}"
    data = subprocess.run(["/usr/bin/import", "-display", display, "-window", "root", "png:-"],
                          check=True, capture_output=True, timeout=60).stdout
    return Image.open(io.BytesIO(data)).convert("RGB")


def wait_until(fn, timeout=10, what="condition", interval=0.1):
    end = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() >= end:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def wait_file(path, timeout=15):
    """Waits until path exists and its size stays the same over two polls."""
    last = [-1]

    def steady():
        if not os.path.exists(path):
            return False
        size = os.path.getsize(path)
        same = size == last[0]
        last[0] = size
        return same
    wait_until(steady, timeout, f"file {path}", interval=0.2)
    return path


_desktop_checked = False


def check_desktop_origin():
    """Wine screen coordinates equal X root coordinates only with the desktop at +0+0."""
    global _desktop_checked
    if _desktop_checked:
        return
    wintool("desktop")
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, check=True).stdout
    for line in tree.splitlines():
        if "Wine desktop" in line:
            if "+0+0" not in line:
                raise AssertionError(f"Wine's desktop is not at the X origin: {line.strip()}")
            _desktop_checked = True
            return
    # Wine maps the desktop's X window only once a window shows; it then spans the screen.
    _desktop_checked = True


def find_window(title, timeout=10):
    out = wintool("find", title, int(timeout * 1000), check=False, timeout=timeout + 30)
    if out is None:
        raise AssertionError(f"no window titled {title!r} within {timeout} s")
    f = out.split()
    return int(f[0], 16), f[1] == "1", tuple(int(v) for v in f[2:6])


def window_exists(title):
    return wintool("find", title, 0, check=False) is not None


def control_rect(title, cid):
    return tuple(int(v) for v in wintool("rect", title, cid).split())


def control_text(title, cid):
    return wintool("text", title, cid).rstrip("\r\n")


def control_state(title, cid):
    v = [f == "1" for f in wintool("state", title, cid).split()]
    return {"visible": v[0], "enabled": v[1], "checked": v[2], "focused": v[3]}


def combo_items(title, cid):
    lines = wintool("combo", title, cid).splitlines()
    items = [_unquote_fields(line)[1] for line in lines[1:]]
    return int(lines[0]), items


def foreground():
    f = _unquote_fields(wintool("foreground").strip())
    return int(f[0], 16), f[1], f[2]


def clipboard_formats():
    out = {}
    for line in wintool("clipformats").splitlines():
        f = _unquote_fields(line)
        out[int(f[0])] = f[1]
    return out


def clipboard_dib(path):
    wintool("clipdib", _winpath(path))
    return path


def _winpath(path):
    """A Linux path as Wine's Z: drive path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def reg_get(name, key=KEY):
    out = wintool("regget", key, name, check=False)
    if out is None:
        return None
    kind, _, data = out.rstrip("\r\n").partition(" ")
    return int(data) if kind == "dword" else data


def reg_set(name, value, key=KEY):
    if isinstance(value, bool) or isinstance(value, int):
        wintool("regset", key, name, "dword", int(value))
    else:
        wintool("regset", key, name, "sz", value)


def reg_values(key=KEY):
    out = wintool("reglist", key, check=False)
    values = {}
    for line in (out or "").splitlines():
        f = _unquote_fields(line)
        values[f[0]] = int(f[2]) if f[1] == "dword" else f[2]
    return values


def reg_clear(key=KEY):
    wintool("regdel", key)


def _centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


def click_control(title, cid, button=1):
    check_desktop_origin()
    click_at(*_centre(control_rect(title, cid)), button=button)


press_button = click_control


def select_combo(title, cid, text):
    """Opens the drop-down with a click and picks `text` with the arrow keys and Return."""
    current, items = combo_items(title, cid)
    if text not in items:
        raise AssertionError(f"{text!r} is not in the list {items}")
    index = items.index(text)
    click_control(title, cid)
    key("Home", *(["Down"] * index), "Return")
    wait_until(lambda: combo_items(title, cid)[0] == index, 5, f"{text!r} selected in list {cid}")


def type_text(title, cid, text):
    """Focuses the edit with a click, clears it with keys and types `text`."""
    click_control(title, cid)
    wait_until(lambda: control_state(title, cid)["focused"], 5, f"focus on edit {cid}")
    key("End", "shift+Home", "BackSpace")
    if text:
        xdo("type", "--delay", 30, text)
    wait_until(lambda: control_text(title, cid) == text, 5, f"text {text!r} in edit {cid}")


def set_check(title, cid, on=True):
    if control_state(title, cid)["checked"] != bool(on):
        click_control(title, cid)
        wait_until(lambda: control_state(title, cid)["checked"] == bool(on), 5, f"check box {cid} = {on}")


PATTERN_GREY = (0x80, 0x80, 0x80)
PATTERN_BLOCKS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255),
                  (0, 0, 0), (255, 255, 0), (0, 255, 255), (255, 0, 255)]


class Pattern:
    """wintool's test pattern window, caption-less and topmost, at (x, y) size w x h."""

    def __init__(self, x, y, w, h, seconds=120):
        self.x, self.y, self.w, self.h, self.seconds = x, y, w, h, seconds
        self.proc = None

    def expected(self, px, py):
        """Colour of pattern pixel (px, py), relative to the pattern's top-left corner."""
        if px % 16 == 0 or py % 16 == 0:
            return PATTERN_GREY
        return PATTERN_BLOCKS[(py * 2 // self.h) * 4 + px * 4 // self.w]

    def mismatches(self, image, origin=(None, None), limit=10):
        """Pixels of image (placed with the pattern's top-left at origin) that differ."""
        ox = self.x if origin[0] is None else origin[0]
        oy = self.y if origin[1] is None else origin[1]
        bad = []
        for py in range(self.h):
            for px in range(self.w):
                got = image.getpixel((ox + px, oy + py))[:3]
                if got != self.expected(px, py):
                    bad.append(((px, py), got, self.expected(px, py)))
                    if len(bad) >= limit:
                        return bad
        return bad

    def __enter__(self):
        self.proc = start_wintool("pattern", self.x, self.y, self.w, self.h, self.seconds)
        wait_until(lambda: screenshot().getpixel((self.x + 1, self.y + 1)) == self.expected(1, 1), 10,
                   "the pattern on the screen")
        return self

    def __exit__(self, *exc):
        _end(self.proc, "Kelvora test pattern")


def _end(proc, title):
    if proc is None:
        return
    if proc.stdout:
        proc.stdout.close()
    if proc.poll() is not None:
        return
    wintool("close", title, check=False)
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(5)


_started = []


@atexit.register
def _stop_leftovers():
    """A program left running keeps its hooks and its dialog open for the next test."""
    for k in _started:
        k.stop()


class Kelvora:
    def __init__(self, registry=None, title=MAIN_TITLE, omit=()):
        self.registry = registry
        self.omit = set(omit)
        self.title = title
        self.proc = None
        self.workdir = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def path(self, name):
        return os.path.join(self.workdir, name)

    def winpath(self, name):
        return _winpath(self.path(name))

    def start(self, timeout=20):
        self.launch()
        try:
            return self.wait_main(timeout)
        except BaseException:
            self.stop()  # __exit__ does not run when __enter__ fails
            raise

    def launch(self):
        """Prepares the folder and registry and starts kvor.exe without waiting."""
        check_desktop_origin()
        if window_exists(self.title):
            raise AssertionError(f"a window titled {self.title!r} is already open")
        self.workdir = tempfile.mkdtemp(prefix="kelvora-e2e-")
        _started.append(self)
        for name in ("kvor.exe", "hook.dll"):
            if name not in self.omit:
                shutil.copy(_bin(name), self.workdir)
        img = os.path.join(BIN, "img")
        if os.path.isdir(img) and "img" not in self.omit:
            shutil.copytree(img, os.path.join(self.workdir, "img"))
        reg_clear()
        for name, value in (self.registry or {}).items():
            reg_set(name, value)
        self.proc = subprocess.Popen([WINE, "kvor.exe" if "kvor.exe" not in self.omit else _bin("kvor.exe")],
                                     cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        return self

    def wait_main(self, timeout=20):
        """Waits until the main dialog is visible; fails if the program ends first."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                raise AssertionError(f"kvor.exe ended at start-up with code {self.proc.returncode}")
            if window_exists(self.title):
                _, visible, _ = find_window(self.title, 1)
                if visible:
                    return self
            time.sleep(0.1)
        raise AssertionError(f"no main dialog {self.title!r} within {timeout} s")

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    def stop(self):
        if self.proc is not None:
            _end(self.proc, self.title)
        if self.workdir and not os.environ.get("KELVORA_KEEP"):
            shutil.rmtree(self.workdir, ignore_errors=True)

    def rect(self, cid):
        return control_rect(self.title, cid)

    def text(self, cid):
        return control_text(self.title, cid)

    def state(self, cid):
        return control_state(self.title, cid)

    def combo(self, cid):
        return combo_items(self.title, cid)

    def click(self, cid, button=1):
        click_control(self.title, cid, button)

    def select_combo(self, cid, text):
        select_combo(self.title, cid, text)

    def type_text(self, cid, text):
        type_text(self.title, cid, text)

    def set_check(self, cid, on=True):
        set_check(self.title, cid, on)


def main():
    unittest.main(verbosity=2)
