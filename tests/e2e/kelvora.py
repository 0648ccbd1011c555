"""End-to-end harness: drives the real kvor.exe under Wine with real X input.

Run by CTest through kelvora_add_e2e (scripts/test sets DISPLAY, WINEPREFIX and PATH;
CTest sets KELVORA_BIN, the build's bin folder). Coordinates: Wine's virtual desktop
sits at the X screen's origin, so Wine screen coordinates are X root coordinates
(check_desktop_origin() verifies it once per process).

Constants
    MAIN_TITLE, WIZARD_TITLE, FORM_TITLE  window titles (FORM_TITLE: wintool's form)
    WHOLE_SCREEN ACTIVE_WINDOW AREA CONTROL (WHAT_ENTRIES), ON_KEY IMMEDIATE (HOW_ENTRIES),
    BITMAP CLIPBOARD ANIMATED_GIF GIF JPEG PNG (TO_ENTRIES)
                                        the main dialog's list entries, as the registry stores them

Module functions
    bin_path(name) -> str               a file of the bin folder; a missing one skips the test
    run_tool(name, *args) -> (code, out, err)
                                        run a helper program of the bin folder under Wine
    error_text(code) -> str             the system's text for an error code, as the boxes give it
    wintool(*args, check=True) -> str   run bin/wintool.exe under Wine (see wintool.cpp)
    start_wintool(*args) -> Popen       a lasting wintool command (form, pattern)
    stop_wintool(proc, title)           close it again
    xdo(*args)                          run xdotool
    type_keys(text, shown, what)        type text (any letters) with real keys into the window that
                                        has them; shown() gives what the target holds, empty at first
    key(*keys)                          xdotool key, e.g. key('ctrl+a'), key('Print')
    press(combination, modifiers_first=False)
                                        a combination as a person presses it, e.g. press('ctrl+shift+F5'):
                                        modifiers down one by one, key struck, modifiers up
                                        (Wine misses the modifiers of key()'s one-instant chord);
                                        modifiers_first: they come up while the key is still down
    key_down(k) / key_up(k)             hold and release one key
    release_alone(vk)                   the release of the virtual key vk without its press, sent
                                        with SendInput (wintool keyup) to the window in front: what
                                        Windows gives programs and hooks of Print Screen
    key_to_front(vk)                    the key vk struck with SendInput (wintool key): it goes to
                                        the window in front, as on Windows, wherever X's focus is
    keys_bound(*names)                  with-block: keys the X keymap lacks (F13 ...) bound to
                                        spare keycodes, so that key()/press() reach a busy Wine
    click_at(x, y, button=1)            real click at X root coordinates
    click_rect((l, t, r, b), button=1)  real click at a rectangle's centre
    move_to(x, y)                       real pointer move
    screenshot(screen=0) -> PIL.Image   the X screen as RGB (screen 1 is the 16-bit one)
    differing_pixels(a, b, box=None, leave_out=())
                                        how many pixels of two same-sized images differ (in the
                                        box (l, t, r, b) if given, outside the leave_out rectangles)
    wait_until(fn, timeout=10, what='') poll fn() until truthy; raise AssertionError on timeout
    wait_file(path, timeout=15)         wait until the file exists and its size is steady
    wait_written(path, app_title=MAIN_TITLE, timeout=15)
                                        wait_file, but a message box that comes instead fails
                                        the test with its text (and is closed)
    find_window(title, timeout=10)      (hwnd, visible, (l, t, r, b)) of a top-level window
    windows() -> [Window]               every top-level window: .hwnd .visible .rect .cls .title
    children(title) -> [Child]          every descendant of a window: .id .hwnd .visible .rect .cls .text
    window_exists(title) -> bool        without waiting
    control_rect(title, id)             (l, t, r, b) of a control, in screen coordinates
    control_text(title, id) -> str
    control_wide_text(title, id) -> str the control's text as it stands in Unicode (control_text
                                        gives the ANSI form, where letters outside the code page
                                        are replaced)
    control_state(title, id)            dict visible, enabled, checked, focused (bools)
    combo_items(title, id)              (selected index, [item texts])
    foreground() -> (hwnd, class, title)
    clipboard_formats() -> {number: name}
    clipboard_dib(path)                 the clipboard's CF_DIB written as a .bmp file
    reg_get(name, key=KEY)              int (REG_DWORD), str (REG_SZ) or None
    reg_set(name, value, key=KEY)       int -> REG_DWORD, str -> REG_SZ
    reg_values(key=KEY) -> dict         every value of the key
    reg_clear(key=KEY)                  delete the key and its subkeys
    winpath(path) -> str                a Linux path as Wine sees it (Z:\\...)
    KEY_SESSION                         registry preset of a key session: start SHIFT+F5,
                                        stop CTRL+F7 (dict; merge it into a Kelvora registry);
                                        press(START_KEYS) / press(STOP_KEYS) press them
    WIZARD_TITLE, wizard_exists(), wait_session_end(timeout=10)
                                        the wizard container that a capture session opens
    key_page_button() / replaced_key_page(old)
                                        the Capture button of the key trigger's wizard page (a
                                        fresh page, with a new button, comes after every capture
                                        delivered); the new one once it has replaced old, else None
    activate_wizard()                   click the wizard's caption and wait until it is in front
                                        (with the main dialog hidden nothing of the program is
                                        active, and the wizard takes no activation by itself)
    message_boxes(app_title=MAIN_TITLE) titles of the visible dialogs other than the main dialog
                                        and the wizard: the program's message boxes
    box_texts(title) -> [str]           the texts of a box's controls
    box_wide_texts(title) -> [str]      the same in Unicode
    SAVE_AS, save_as(typed)             the system's Save As dialog the program opens: the name
                                        typed into it with real keys, Return, the dialog gone
    close_box(app_title=MAIN_TITLE, timeout=10) -> str
                                        wait for the one box, close it, return its texts joined
    take_box(app_title=MAIN_TITLE, timeout=10) -> (title, [texts])
                                        wait for the one box, close it and wait until it is gone
                                        (not until no box is up: the next may follow at once)
    Drive(folder)                       context manager: a Wine drive letter whose root is folder
                                        (a link in the prefix's dosdevices), removed at the end:
                                        .letter ("K:"), .winpath(path) a path under folder on it
    Bells()                             context manager: counts the X server's bells (Wine's
                                        MessageBeep): .count(), .wait_for(n, what)
    HeldFile(path)                      context manager: another program (outtool holdfile) holds the
                                        existing file open with no sharing, as an image viewer may;
                                        .release() lets it go before the block ends
    FileScanner(folder, hold_ms=100)    context manager: another program (outtool scanner) that opens
                                        each new file of folder for hold_ms, sharing reading only, as
                                        virus scanners do; .held() ends it and lists the files it held;
                                        .wait_let_go(leaf) waits until it held leaf and holds nothing
    KEY_LOG, KeyLog(path)               keylog.exe, a window that logs the keys it gets into path:
                                        .rect, .lines(), .has(event), .wait_for(event, what),
                                        .bring_to_front(move_first), .used_before(), .stop();
                                        read_lines(path) reads such a log
    ScratchFolder                       unittest.TestCase base: a fresh folder .out per test,
                                        .path(leaf) inside it, .files() its sorted names
    Pattern(x, y, w, h)                 context manager: wintool's test pattern window;
                                        .expected(px, py) gives the colour of a pattern pixel;
                                        .mismatches(image, origin=(x, y)) lists differing pixels
                                        (wintool clipput W H puts the same pattern on the clipboard)
    paste_text(title, id, text)         replace an edit's text with text pasted from the clipboard
                                        (wintool cliptext, then Ctrl+V): what gets past a number
                                        box's digits-only style
    click_control / select_combo / type_text / set_check / press_button:
                                        the same as the Kelvora methods, for any window title

class Kelvora(registry=None, title=MAIN_TITLE, omit=(), folder=None, program=None, file_size_limit=None)   context manager
    registry: None clears HKCU\\Software\\Trevalt\\Kelvora before the start; a dict
    presets it ({'lastToSelection': 'PNG', 'mouse': 1}). omit: any of "kvor.exe",
    "hook.dll", "img" not to copy into the working folder. folder: the working folder
    to use (created with its parents; e.g. one named outside the ANSI code page)
    instead of a fresh temporary one; removed by .stop() all the same. program: the
    file to copy as kvor.exe instead of the build's (e.g. a copy of another version).
    file_size_limit: bytes; no file the program writes grows beyond it, as on a disk
    that fills up while a file is written: the write that reaches it is cut short
    (RLIMIT_FSIZE on the process; needs the persistent wineserver that scripts/test runs).
    .set_file_size_limit(bytes) changes it while the program runs (None: none), as a
                                disk that fills up or gets room again
    .start(timeout=20)          copy kvor.exe, hook.dll and img/ into a fresh folder
                                (.workdir), start there, wait for the main dialog
    .launch() / .wait_main()    the two halves of start()
    .click(id)                  click a control's centre with the real mouse
    .wide_text(id)              control_wide_text of one of the main dialog's controls
    .select_combo(id, text)     pick a drop-down entry by its text with real input
    .type_text(id, text)        replace an edit's text with real typing
    .paste_text(id, text)       replace an edit's text by pasting text with Ctrl+V
    .set_check(id, on)          tick or clear a check box with a real click if needed
    .text(id) / .state(id) / .combo(id) / .rect(id)
    .wait_exit(timeout=10)      the exit code once the program has ended
    .start_again(program='kvor.exe') -> Popen
                                kvor.exe (or another program file) started a second time from
                                .workdir while this one runs, not waited for
    .second_start_ends(program='kvor.exe', timeout=15) -> int
                                start_again(program), waited for until it ends by itself (killed if it
                                does not: a failure); its exit code
    .wait_session_back()        the capture session over and the main dialog visible again
    .running()                  True while the process lives
    .path(name)                 a path inside .workdir; .winpath(name) the same as Wine sees it (Z:\\...)
    .stop()                     close the dialog, then kill what is left

Tests are ordinary unittest scripts: `import kelvora`, use the above, call
kelvora.main() at the bottom (unittest.main with verbose output).
"""

import atexit
import collections
import contextlib
import ctypes
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

KEY = r"Software\Trevalt\Kelvora"
MAIN_TITLE = "Kelvora 1.4"
WIZARD_TITLE = "Kelvora Wizard"
FORM_TITLE = "Kelvora harness form"

# The entries of the main dialog's three lists, in their order; the registry stores the
# chosen ones as they stand.
WHOLE_SCREEN = "Capture the whole screen"
ACTIVE_WINDOW = "Capture the active window"
AREA = "Capture selected area"
CONTROL = "Capture a button or a menu or a window pane or ..."
WHAT_ENTRIES = [WHOLE_SCREEN, ACTIVE_WINDOW, AREA, CONTROL]
ON_KEY = "Capture after pressing a key"
IMMEDIATE = 'Capture immediately after clicking on the "Capture" button'
HOW_ENTRIES = [ON_KEY, IMMEDIATE]
BITMAP = "Save result as bitmap"
CLIPBOARD = "Save result to clipboard"
ANIMATED_GIF = "Save result as animated GIF"
GIF = "Save result as GIF"
JPEG = "Save result as JPEG"
PNG = "Save result as PNG"
TO_ENTRIES = [BITMAP, CLIPBOARD, ANIMATED_GIF, GIF, JPEG, PNG]

# Start SHIFT+F5 (VK_F5), stop CTRL+F7 (VK_F7) with the "stop after the stop key"
# radio button (1021); modifiers are stored as 0x80 (down) or 0. Shift is down only in
# the start combination and Ctrl only in the stop one, so a Shift/Ctrl mix-up anywhere
# between the registry and the hook makes the presses below miss.
START_KEYS = "shift+F5"
STOP_KEYS = "ctrl+F7"
KEY_SESSION = {"lastHowSelection": ON_KEY, "keyCode": 116, "scanCode": 0, "shift": 0x80,
               "ctrl": 0, "alt": 0, "stopKeyRadio": 1021, "stopKeyCode": 118, "stopScanCode": 0,
               "stopShift": 0, "stopCtrl": 0x80, "stopAlt": 0}

BIN = os.environ.get("KELVORA_BIN", "")
WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")


def bin_path(name):
    """A file of the build's bin folder; skips the test when it is not built."""
    path = os.path.join(BIN, name)
    if not os.path.exists(path):
        raise unittest.SkipTest(f"{name} is not built in {BIN or '(KELVORA_BIN unset)'}")
    return path


def run_tool(name, *args, timeout=30, repeatable=True):
    """Runs one of the bin folder's helper programs under Wine; returns (exit code,
    stdout, stderr) with the text decoded and Windows line ends made Unix ones.
    repeatable: the helper may run again where Wine failed at its exit (not for input)."""
    # Output through files, not pipes: a Wine process started on the way (the desktop,
    # when it has to be started again) inherits the handles and would hold a pipe open.
    for attempt in range(3):
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run([WINE, bin_path(name), *map(str, args)], stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, timeout=timeout)
            out.seek(0)
            err.seek(0)
            stdout = out.read().decode("cp1252", errors="replace").replace("\r\n", "\n")
            stderr = err.read().decode("cp1252", errors="replace")
        # Under heavy load Wine now and then ends a process with 1 before it has done
        # anything, silently (its reason goes to a debug channel the tests switch off).
        # The helpers never end with 1 themselves, so that run is simply repeated. Now
        # and then, too, the Linux loader of Wine's own process trips over itself at its
        # exit ("Inconsistency detected by ld.so", 127): where the helper's work is
        # harmless to do again, that run is repeated as well.
        wine_failed = (result.returncode == 1 and not stdout and not stderr) or (
            repeatable and result.returncode == 127 and "Inconsistency detected by ld.so" in stderr)
        if not wine_failed:
            break
        print(f"note: {name} {' '.join(map(str, args))} ended with {result.returncode} ({stderr.strip()}); run again",
              file=sys.stderr)
    return result.returncode, stdout, stderr


def error_text(code):
    """The system's text for an error code, as the program's boxes give it."""
    returncode, out, err = run_tool("outtool.exe", "errortext", code)
    if returncode != 0 or not out.strip():
        raise AssertionError(f"outtool errortext {code} exited {returncode}: {err}")
    return out.strip()


def wintool(*args, check=True, timeout=30, repeatable=True):
    """Runs wintool.exe; returns its stdout. Non-zero exit raises unless check=False."""
    returncode, stdout, stderr = run_tool("wintool.exe", *args, timeout=timeout, repeatable=repeatable)
    if check and returncode != 0:
        raise AssertionError(f"wintool {' '.join(map(str, args))} exited {returncode}: {stderr.strip()}")
    return stdout if returncode == 0 else None


def start_wintool(*args):
    """Starts a lasting wintool command (pattern, form); returns once its window exists."""
    for attempt in range(3):
        proc = subprocess.Popen([WINE, bin_path("wintool.exe"), *map(str, args)], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if proc.stdout.readline():
            return proc
        # Ended before its window existed: repeat only Wine's silent end (see run_tool).
        if proc.wait(timeout=30) != 1:
            break
    raise AssertionError(f"wintool {' '.join(map(str, args))} ended at start with {proc.returncode}")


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


class _Keymap:
    """The X keymap of $DISPLAY, through libX11 (xmodmap is not installed here)."""

    def __enter__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
        self.x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        self.x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_int)]
        self.x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                  ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise AssertionError(f"cannot open the X display {os.environ['DISPLAY']}")
        return self

    def __exit__(self, *exc):
        self.x.XCloseDisplay(self.display)

    def spare_keycodes(self):
        """Keycodes without any keysym, highest first."""
        low, high = ctypes.c_int(), ctypes.c_int()
        self.x.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        syms = self.x.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per))
        try:
            return [low.value + i for i in reversed(range(count))
                    if not any(syms[i * per.value + j] for j in range(per.value))]
        finally:
            self.x.XFree(syms)

    def bind(self, keycode, keysym):
        """keysym on the keycode's plain and shifted levels (NoSymbol, 0, clears it)."""
        self.x.XChangeKeyboardMapping(self.display, keycode, 2, (ctypes.c_ulong * 2)(keysym, keysym), 1)
        self.x.XSync(self.display, 0)


@contextlib.contextmanager
def keys_bound(*names):
    """Binds the keys named as xdotool names them (e.g. "F13") that the X keymap lacks to
    spare keycodes, the highest first, until the block ends. xdotool binds such a key only
    for its one press, and a busy Wine then drops it, as it drops letters (type_keys). Enter
    the block before the program starts, so that it reads the keys with the keymap."""
    with _Keymap() as keymap:
        spare = keymap.spare_keycodes()
        bound = []
        try:
            for name in names:
                keysym = keymap.x.XStringToKeysym(name.encode())
                if not keysym:
                    raise AssertionError(f"no keysym named {name!r}")
                if keymap.x.XKeysymToKeycode(keymap.display, keysym):
                    continue
                keycode = spare.pop(0)
                keymap.bind(keycode, keysym)
                bound.append(keycode)
            yield
        finally:
            for keycode in bound:
                keymap.bind(keycode, 0)


def _keysym(letter):
    """The keysym of a character, as Xlib names it "U<hex>"."""
    code = ord(letter)
    return code if 0xA0 <= code <= 0xFF else 0x01000000 | code


def type_keys(text, shown, what="the typed text"):
    """Types text with real keys into the window that has the keys; shown() is the text the
    target holds (in Unicode), and it must start empty. xdotool types a letter that the X
    keymap lacks by binding it to a spare keycode for the one key press and unbinding it at
    once, and a busy Wine, reading the keymap only when it takes the key, then finds it
    unbound and drops the letter. So each such letter is bound here, on the lowest spare
    keycode (Wine takes letters from the low keycodes only), until shown() has it."""
    with _Keymap() as keymap:
        keycode = min(keymap.spare_keycodes())
        try:
            start = 0
            for end, letter in enumerate(text):
                if ord(letter) <= 0x7E:
                    continue
                if start < end:
                    xdo("type", "--delay", 30, text[start:end])
                keymap.bind(keycode, _keysym(letter))
                xdo("type", letter)
                wait_until(lambda: shown() == text[:end + 1], 5, f"{text[:end + 1]!r} of {what}")
                start = end + 1
            if start < len(text):
                xdo("type", "--delay", 30, text[start:])
        finally:
            keymap.bind(keycode, 0)
    wait_until(lambda: shown() == text, 5, what)


def key(*keys, delay_ms=40):
    xdo("key", "--delay", delay_ms, *keys)


def key_down(k):
    xdo("keydown", k)


def key_up(k):
    xdo("keyup", k)


def release_alone(vk):
    """Windows keeps Print Screen's press for its own snapshot (and a hot key's for the
    program that holds it): programs and their hooks get the release only. Wine passes
    both on, so the tests send the release alone, with SendInput."""
    wintool("keyup", vk, repeatable=False)


def key_to_front(vk):
    """Strikes the key vk with SendInput: Wine then gives it to the window in front, as
    Windows does, also where X kept the keyboard with another window (see the README)."""
    wintool("key", vk, repeatable=False)


def press(combination, modifiers_first=False):
    """Presses a combination as a person does: the modifiers go down one after the
    other, the key is struck, the modifiers come up; with modifiers_first they come up
    before the key, as a quick hand lets them go. (xdotool's "ctrl+shift+F5" sends
    all six events in one instant; Wine then reads the modifiers as up already when
    the key's release is handled.)"""
    *modifiers, last = combination.split("+")
    for modifier in modifiers:
        key_down(modifier)
    if modifiers_first:
        key_down(last)
    else:
        key(last)
    for modifier in reversed(modifiers):
        key_up(modifier)
    if modifiers_first:
        key_up(last)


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


def differing_pixels(a, b, box=None, leave_out=()):
    """How many pixels differ between the images a and b (within box (l, t, r, b) of
    both when given, outside the rectangles in leave_out); a pixel counts when its
    difference has a non-zero grey level."""
    from PIL import ImageChops
    if box is None:
        box = (0, 0) + a.size
    diff = ImageChops.difference(a.convert("RGB").crop(box), b.convert("RGB").crop(box)).convert("L")
    if not leave_out:
        return sum(diff.point(lambda v: 255 if v else 0).histogram()[255:])
    count = 0
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            if diff.getpixel((x - box[0], y - box[1])) and not any(
                    r[0] <= x < r[2] and r[1] <= y < r[3] for r in leave_out):
                count += 1
    return count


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


def wait_written(path, app_title=MAIN_TITLE, timeout=15):
    """Waits until the program has written path; a message box instead fails with its text."""
    wait_until(lambda: message_boxes(app_title) or os.path.exists(path), timeout,
               f"{os.path.basename(path)} or a message box")
    if message_boxes(app_title):
        text = close_box(app_title)
        raise AssertionError(f"a message box instead of {os.path.basename(path)}: {text!r}")
    return wait_file(path, timeout)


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


Window = collections.namedtuple("Window", "hwnd visible rect cls title")
Child = collections.namedtuple("Child", "id hwnd visible rect cls text")


def windows():
    """Every top-level window, in Z order."""
    rows = []
    for line in wintool("windows").splitlines():
        f = _unquote_fields(line)
        rows.append(Window(int(f[0], 16), f[1] == "1", tuple(int(v) for v in f[2:6]), f[6], f[7]))
    return rows


def children(title):
    """Every descendant window of the top-level window titled `title`."""
    rows = []
    for line in wintool("children", title).splitlines():
        f = _unquote_fields(line)
        rows.append(Child(int(f[0]), int(f[1], 16), f[2] == "1", tuple(int(v) for v in f[3:7]), f[7], f[8]))
    return rows


def wizard_exists():
    return window_exists(WIZARD_TITLE)


def wait_session_end(timeout=10):
    """A session ends with its wizard container."""
    wait_until(lambda: not wizard_exists(), timeout, "the end of the session")


IDC_WIZARD_CAPTURE = 1030


def key_page_button():
    """The Capture button of the key trigger's page in the wizard: after every delivered
    capture a fresh page replaces the old one, so its handle changes."""
    return next((c.hwnd for c in children(WIZARD_TITLE) if c.id == IDC_WIZARD_CAPTURE), None)


def replaced_key_page(old):
    """The key page's button when a fresh page has replaced old, else None."""
    new = key_page_button()
    return new if new not in (old, None) else None


def activate_wizard():
    """Clicks the wizard's caption: with the main dialog hidden no window of the program is
    active, and the wizard takes no activation by itself; the click gives it the keys."""
    left, top, right, _ = find_window(WIZARD_TITLE)[2]
    click_at((left + right) // 2, top + 6)
    wait_until(lambda: foreground()[2] == WIZARD_TITLE, 5, "the wizard active")


def message_boxes(app_title=MAIN_TITLE):
    """Titles of the visible dialogs other than the main dialog and the wizard: message boxes."""
    return [w.title for w in windows()
            if w.visible and w.cls == "#32770" and w.title not in (app_title, WIZARD_TITLE)]


def box_texts(title):
    return [child.text for child in children(title)]


def close_box(app_title=MAIN_TITLE, timeout=10):
    """Waits for the one message box, closes it and returns its texts joined."""
    box = wait_until(lambda: message_boxes(app_title), timeout, "a message box")[0]
    text = "\n".join(box_texts(box))
    wintool("close", box)
    wait_until(lambda: not message_boxes(app_title), 5, "the box closed")
    return text


def take_box(app_title=MAIN_TITLE, timeout=10):
    """Waits for the one box, closes it and waits until that box is gone; returns its
    title and the texts of its controls. Boxes that come one after another are taken
    one at a time this way."""
    boxes = wait_until(lambda: message_boxes(app_title), timeout, "a message box")
    if len(boxes) != 1:
        raise AssertionError(f"more than one box up: {boxes}")
    texts = box_texts(boxes[0])
    wintool("close", boxes[0])
    wintool("gone", boxes[0], 5000)
    return boxes[0], texts


SAVE_AS = "Save As"
SAVE_AS_NAME = 0x47C  # the name box (cmb13) of the system's Save As dialog


def save_as(typed):
    """Types typed, with real keys, into the name box of the Save As dialog that opens,
    presses Return and waits until the dialog is gone."""
    _, _, rect = find_window(SAVE_AS)
    # Keys go to the Wine window under the pointer.
    move_to(*_centre(rect))
    wait_until(lambda: foreground()[2] == SAVE_AS, 5, "the Save As dialog in front")
    key("ctrl+a", "BackSpace")
    name = lambda: control_wide_text(SAVE_AS, SAVE_AS_NAME)
    wait_until(lambda: name() == "", 5, "the dialog's name box empty")
    type_keys(typed, name, "the name in the Save As dialog")
    key("Return")
    wintool("gone", SAVE_AS, 10000)


def control_rect(title, cid):
    return tuple(int(v) for v in wintool("rect", title, cid).split())


def control_text(title, cid):
    return wintool("text", title, cid).rstrip("\r\n")


def _unhex_wide(line):
    """A text that wintool wtext printed: UTF-16 code units, 4 hex digits each."""
    return bytes.fromhex(line.strip()).decode("utf-16-be")


def control_wide_text(title, cid):
    return _unhex_wide(wintool("wtext", title, cid))


def box_wide_texts(title):
    return [_unhex_wide(line) for line in wintool("wtext", title).splitlines()]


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


winpath = _winpath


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


def click_rect(rect, button=1):
    check_desktop_origin()
    click_at(*_centre(rect), button=button)


def click_control(title, cid, button=1):
    click_rect(control_rect(title, cid), button)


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
    # Read in Unicode: the ANSI form of letters outside the code page is not what was typed.
    type_keys(text, lambda: control_wide_text(title, cid), f"text {text!r} in edit {cid}")


def paste_text(title, cid, text):
    """Focuses the edit with a click, selects its text with keys and pastes `text` over it
    with Ctrl+V from the clipboard (wintool cliptext)."""
    owner = start_wintool("cliptext", text, 60)
    try:
        click_control(title, cid)
        wait_until(lambda: control_state(title, cid)["focused"], 5, f"focus on edit {cid}")
        key("End", "shift+Home", "ctrl+v")
        wait_until(lambda: control_wide_text(title, cid) == text, 5, f"text {text!r} pasted into edit {cid}")
    finally:
        stop_wintool(owner, "wintool clipboard owner")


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


class _LastingOuttool:
    """An outtool.exe command that lasts until .release() closes its stdin; started once
    it printed its first line, `ready`. .lines() (which ends it) gives what it printed
    after that line."""

    def __init__(self, ready, *args):
        self.proc = subprocess.Popen([WINE, bin_path("outtool.exe"), *map(str, args)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self._reader = None
        line = self.proc.stdout.readline().strip()
        if line != ready:
            self.release()
            raise AssertionError(f"outtool {' '.join(map(str, args))}: {line!r} instead of {ready!r}")
        # Read as it comes: a Wine process started on the way may hold the pipe open
        # past the tool's end (see run_tool).
        self._lines = []
        self._reader = threading.Thread(target=lambda: self._lines.extend(map(str.strip, self.proc.stdout)),
                                        daemon=True)
        self._reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()

    def release(self):
        if self.proc.stdin.closed:
            return
        self.proc.stdin.close()
        self.proc.wait(10)
        if self._reader:
            self._reader.join(5)
        if not (self._reader and self._reader.is_alive()):
            self.proc.stdout.close()

    def lines(self):
        self.release()
        return list(self._lines)


class HeldFile(_LastingOuttool):
    """outtool.exe holding the existing file `path` open with no sharing until .release()."""

    def __init__(self, path):
        super().__init__("held", "holdfile", _winpath(path))


class FileScanner(_LastingOuttool):
    """outtool.exe looking at each new file of `folder` as virus scanners and sync clients
    do: it opens the file for reading the moment it can, sharing reading only, and holds
    it for hold_ms. .held() (which ends it) lists the names of the files it held."""

    def __init__(self, folder, hold_ms=100):
        super().__init__("watching", "scanner", _winpath(folder), hold_ms)

    def held(self):
        return [line[len("held "):] for line in self.lines() if line.startswith("held ")]

    def wait_let_go(self, leaf, timeout=15):
        """Waits until it held the file leaf and let it go, and holds no other file."""
        def done():
            lines = list(self._lines)
            held = [line[len("held "):] for line in lines if line.startswith("held ")]
            let_go = [line[len("let go "):] for line in lines if line.startswith("let go ")]
            return leaf in let_go and sorted(held) == sorted(let_go)
        wait_until(done, timeout, f"the scanner to let {leaf} go")


class SyncClient(_LastingOuttool):
    """outtool.exe giving each new file of `folder` the write time 1 January 2020 the
    moment its writer lets go of it, as a sync client gives a file the server's time."""

    def __init__(self, folder):
        super().__init__("watching", "synctime", _winpath(folder))

    def wait_set(self, leaf, timeout=15):
        wait_until(lambda: f"set {leaf}" in self._lines, timeout, f"the server's time on {leaf}")


class Drive:
    """A drive letter of the Wine prefix whose root is `folder`, as another disk is:
    the first free letter from K on, linked in the prefix's dosdevices."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        devices = os.path.join(os.environ["WINEPREFIX"], "dosdevices")
        for letter in "klmnopqrstuvwxy":
            self.link = os.path.join(devices, letter + ":")
            try:
                os.symlink(self.folder, self.link)
            except FileExistsError:
                continue
            self.letter = letter.upper() + ":"
            return
        raise AssertionError(f"no free drive letter in {devices}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        os.remove(self.link)

    def winpath(self, path):
        return self.letter + "\\" + os.path.relpath(os.path.abspath(path), self.folder).replace("/", "\\")


class Bells:
    """Counts the X server's bells while it lives (context manager): Wine rings the bell
    for MessageBeep, and Xvfb makes no sound, but it tells every client that asks for
    XKB bell notices. .count() is the number so far; .wait_for(n, what) waits until it
    is at least n."""

    _XKB_USE_CORE_KBD = 0x100
    _XKB_BELL_NOTIFY = 8
    _XKB_BELL_NOTIFY_MASK = 1 << 8

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
        x.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        for name in ("XPending", "XFlush", "XSync", "XCloseDisplay"):
            getattr(x, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if name == "XSync" else [])
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self._x = x
        self._display = x.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self._display:
            raise AssertionError(f"cannot open the display {os.environ['DISPLAY']}")
        opcode, self._event, error, major, minor = (ctypes.c_int(v) for v in (0, 0, 0, 1, 0))
        if not x.XkbQueryExtension(self._display, ctypes.byref(opcode), ctypes.byref(self._event),
                                   ctypes.byref(error), ctypes.byref(major), ctypes.byref(minor)):
            x.XCloseDisplay(self._display)
            raise AssertionError("the X server has no XKB extension")
        x.XkbSelectEvents(self._display, self._XKB_USE_CORE_KBD, self._XKB_BELL_NOTIFY_MASK,
                          self._XKB_BELL_NOTIFY_MASK)
        x.XSync(self._display, 0)
        self._bells = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._x.XCloseDisplay(self._display)
        self._display = None

    def count(self):
        # Bells rung before this call reach the server first: the round trip brings their notices.
        self._x.XSync(self._display, 0)
        event = (ctypes.c_char * 192)()
        while self._x.XPending(self._display):
            self._x.XNextEvent(self._display, event)
            # XkbAnyEvent: int type at 0, int xkb_type after serial, send_event, display and time.
            if (ctypes.c_int.from_buffer(event, 0).value == self._event.value
                    and ctypes.c_int.from_buffer(event, 40).value == self._XKB_BELL_NOTIFY):
                self._bells += 1
        return self._bells

    def wait_for(self, n, what, timeout=5):
        try:
            wait_until(lambda: self.count() >= n, timeout, what)
        except AssertionError as e:
            raise AssertionError(f"{e} ({self.count()} bells of {n})") from None


KEY_LOG = "Kelvora key log"


def read_lines(path):
    """The lines of a key log; none before the log exists."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().split("\n")


class KeyLog:
    """keylog.exe logging the keys its window gets into `path` ("down <vk>", "up <vk>",
    "sysdown <vk>", "sysup <vk>"); .rect is its window."""

    def __init__(self, path):
        self.path = path
        self.proc = subprocess.Popen([WINE, bin_path("keylog.exe"), _winpath(path)], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: "ready 0" in read_lines(path), 10, "the key log started")
        _, _, self.rect = find_window(KEY_LOG)

    def lines(self):
        return read_lines(self.path)

    def has(self, event):
        return event in self.lines()

    def wait_for(self, event, what, timeout=5):
        wait_until(lambda: self.has(event), timeout, what)

    def bring_to_front(self, move_first):
        """Clicks the log's centre; with move_first the pointer first moves inside the log,
        so that its thread takes an input message of this moment before the click."""
        x, y = _centre(self.rect)
        if move_first:
            move_to(x + 20, y + 20)
        click_at(x, y)
        wait_until(lambda: foreground()[2] == KEY_LOG, 5, "the key log in front")

    def used_before(self):
        """Clicks the log and types into it: a program the user worked in."""
        self.bring_to_front(move_first=False)
        key("a")
        self.wait_for(f"up {ord('A')}", "the first key in the key log")

    def stop(self):
        _end(self.proc, KEY_LOG)


_started = []


@atexit.register
def _stop_leftovers():
    """A program left running keeps its hooks and its dialog open for the next test."""
    for k in _started:
        k.stop()


class Kelvora:
    def __init__(self, registry=None, title=MAIN_TITLE, omit=(), folder=None, program=None, file_size_limit=None):
        self.registry = registry
        self.omit = set(omit)
        self.file_size_limit = file_size_limit
        self.title = title
        self.folder = folder
        self.program = program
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
        if self.folder:
            os.makedirs(self.folder, exist_ok=True)
        self.workdir = self.folder or tempfile.mkdtemp(prefix="kelvora-e2e-")
        _started.append(self)
        for name in ("kvor.exe", "hook.dll"):
            if name not in self.omit:
                source = self.program if name == "kvor.exe" and self.program else bin_path(name)
                shutil.copy(source, os.path.join(self.workdir, name))
        img = os.path.join(BIN, "img")
        if os.path.isdir(img) and "img" not in self.omit:
            shutil.copytree(img, os.path.join(self.workdir, "img"))
        reg_clear()
        for name, value in (self.registry or {}).items():
            reg_set(name, value)
        self.proc = subprocess.Popen([WINE, "kvor.exe" if "kvor.exe" not in self.omit else bin_path("kvor.exe")],
                                     cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL,
                                     preexec_fn=None if self.file_size_limit is None else self._limit_file_size)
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

    def _limit_file_size(self):
        # Ignored, the signal leaves the write cut short and the next one failing, as a full disk does.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        # The hard limit stays, so that the limit can be lifted again while the program runs.
        resource.setrlimit(resource.RLIMIT_FSIZE,
                           (self.file_size_limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    def set_file_size_limit(self, limit):
        """Changes the running program's file size limit (None: no limit), as a disk
        that fills up or gets room again."""
        _, hard = resource.prlimit(self.proc.pid, resource.RLIMIT_FSIZE)
        resource.prlimit(self.proc.pid, resource.RLIMIT_FSIZE, (hard if limit is None else limit, hard))

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_session_back(self):
        wait_session_end()
        wait_until(lambda: find_window(self.title)[1], 5, "the main dialog back")

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)

    def start_again(self, program="kvor.exe"):
        return subprocess.Popen([WINE, program], cwd=self.workdir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def second_start_ends(self, program="kvor.exe", timeout=15):
        second = self.start_again(program)
        try:
            wait_until(lambda: second.poll() is not None, timeout, "the second start to end")
        finally:
            if second.poll() is None:  # a second program left open is closed, as a user would
                second.kill()
                second.wait(5)
        return second.returncode

    def stop(self):
        if self.proc is not None:
            _end(self.proc, self.title)
        if self.workdir and not os.environ.get("KELVORA_KEEP"):
            shutil.rmtree(self.workdir, ignore_errors=True)

    def rect(self, cid):
        return control_rect(self.title, cid)

    def text(self, cid):
        return control_text(self.title, cid)

    def wide_text(self, cid):
        return control_wide_text(self.title, cid)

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

    def paste_text(self, cid, text):
        paste_text(self.title, cid, text)

    def set_check(self, cid, on=True):
        set_check(self.title, cid, on)


class ScratchFolder(unittest.TestCase):
    """A test case with a fresh folder self.out for the files of each test."""

    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="kelvora-out-")
        self.addCleanup(shutil.rmtree, self.out, True)

    def path(self, leaf):
        return os.path.join(self.out, leaf)

    def files(self):
        return sorted(os.listdir(self.out))


def main():
    unittest.main(verbosity=2)
