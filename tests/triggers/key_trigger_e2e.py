"""The key trigger and the immediate trigger with the real kvor.exe and hook.dll under
Wine, driven by real key presses and clicks: combinations entered in the page and
restored after a restart, sessions that number their files, keys swallowed from the
focused program, the wizard page's buttons, keys the page cannot keep, and the
refusals of "Capture" with what the user is told."""
import os
import time

from PIL import Image

import kelvora
from kelvora import ACTIVE_WINDOW, ANIMATED_GIF, AREA, BITMAP, IMMEDIATE, ON_KEY, WHOLE_SCREEN

WIZARD = kelvora.WIZARD_TITLE

IDOK = 1
IDC_HOW_COMBO = 1004
IDC_START_KEY = 1017
IDC_STOP_KEY = 1018
IDC_STOP_AFTER_FIRST = 1020
IDC_STOP_AFTER_KEY = 1021
IDC_WIZARD_TEXT = 1017
IDC_WIZARD_CAPTURE = 1030
IDC_WIZARD_CANCEL = 1031
IDC_WIZARD_HIDE = 1032
IDC_FILE_NAME = 1018  # the file outputs' name edit; the stop box has the same id
IDC_DELAY = 1027


VK_SNAPSHOT, VK_F5, VK_F7, VK_F9, VK_SHIFT, VK_CONTROL, VK_LWIN = 44, 116, 118, 120, 16, 17, 91

# What "Capture" says when the key page lacks something.
ENTER_START = "Please enter a key combination to start the capture!"
ENTER_STOP = "Please enter a key combination to stop the capture!"
CHOOSE_STOP = 'Please choose "Stop after first capture" or "Stop after key combination:"!'
ENTER_OTHER_STOP = "Please enter a key combination to stop the capture that differs from the one that starts it!"

# The page's values in the registry (lastHowSelection aside).
KEY_VALUES = ["keyCode", "scanCode", "shift", "ctrl", "alt", "stopKeyRadio", "stopKeyCode", "stopScanCode",
              "stopShift", "stopCtrl", "stopAlt"]

# Combinations that cannot be kept as a key code with Shift, Ctrl and Alt states: keys
# released while a key is held that a combination has no state for (the Windows keys;
# AltGr, which Wine's US keymap makes a key of its own, VK_OEM_8), and keys without a
# name (Ctrl+Pause arrives as VK_CANCEL; the media keys).
UNKEEPABLE = [
    ("AltGr+E", "ISO_Level3_Shift+e"),
    ("Ctrl+Pause", "ctrl+Pause"),
    ("Volume Up", "XF86AudioRaiseVolume"),
    ("Play", "XF86AudioPlay"),
    ("Win+E", "super+e"),
    ("Ctrl+Win+F5", "ctrl+super+F5"),
]


# A stop combination on the start key with other modifiers: as pressed, as the page names it.
SAME_KEY_PAIRS = [
    ("Print", "PRINTSCREEN", "shift+Print", "SHIFT+PRINTSCREEN"),
    ("shift+Print", "SHIFT+PRINTSCREEN", "Print", "PRINTSCREEN"),
    ("Print", "PRINTSCREEN", "ctrl+shift+Print", "CTRL+SHIFT+PRINTSCREEN"),
    ("ctrl+F5", "CTRL+F5", "F5", "F5"),
    ("F5", "F5", "ctrl+F5", "CTRL+F5"),
    ("ctrl+F13", "CTRL+F13", "shift+F13", "SHIFT+F13"),
    ("alt+F9", "ALT+F9", "ctrl+alt+F9", "CTRL+ALT+F9"),
]


def stop_box_rect(app):
    """The stop box: the page's other 1018 edit, under the start box (the file
    outputs' name edit shares the id)."""
    start = app.rect(IDC_START_KEY)
    for child in kelvora.children(app.title):
        if child.id == IDC_STOP_KEY and child.cls == "Edit" and child.rect[0] == start[0] and child.rect[1] > start[1]:
            return child.rect
    raise AssertionError("no stop box under the start box")


def stop_box_text(app):
    rect = stop_box_rect(app)
    for child in kelvora.children(app.title):
        if child.rect == rect and child.cls == "Edit":
            return child.text
    raise AssertionError("stop box vanished")


def key_page_values():
    values = kelvora.reg_values()
    return {name: values.get(name) for name in KEY_VALUES + ["lastHowSelection"]}


def wizard_visible():
    return next((w.visible for w in kelvora.windows() if w.title == WIZARD), False)


def wait_session_started():
    kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container of a new session")


def same_as_screen(test, path, box=None):
    """The captured file against the screen (or the box (l, t, r, b) of it) as it
    stands now: the sessions here leave the screen as it was at the capture."""
    with Image.open(path) as stored:
        image = stored.convert("RGB")
    shot = kelvora.screenshot()
    if box:
        shot = shot.crop(box)
    test.assertEqual(image.size, shot.size)
    changed = kelvora.differing_pixels(image, shot)
    test.assertLess(changed, image.size[0] * image.size[1] // 50,
                    f"{path} differs from the screen in {changed} pixels")


class KeyPageSession(kelvora.ScratchFolder):
    """Sessions of the whole screen into a bitmap, with the key page set as a test needs."""

    def setUp(self):
        super().setUp()
        self.base = self.path("base.bmp")

    def preset(self, **values):
        """The bitmap output of the whole screen into self.out, plus `values`."""
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": BITMAP,
                    "fileName": kelvora.winpath(self.base)}
        registry.update(values)
        return registry

    def key_session(self, stop_radio=IDC_STOP_AFTER_KEY):
        """Start SHIFT+F5, stop CTRL+F7, as stored by an earlier run."""
        return self.preset(**dict(kelvora.KEY_SESSION, stopKeyRadio=stop_radio))

    def end_session(self, app):
        """Ends a session the test started (if one runs) with the wizard's Cancel."""
        if kelvora.wizard_exists():
            kelvora.click_control(WIZARD, IDC_WIZARD_CANCEL)
            app.wait_session_back()

    def enter_start(self, app, keys, text):
        app.click(IDC_START_KEY)
        kelvora.wait_until(lambda: app.state(IDC_START_KEY)["focused"], 5, "focus in the start box")
        kelvora.press(keys)
        kelvora.wait_until(lambda: app.text(IDC_START_KEY) == text, 5,
                           f"{text} in the start box (has {app.text(IDC_START_KEY)!r})")

    def enter_stop(self, app, keys, text):
        kelvora.click_rect(stop_box_rect(app))
        kelvora.press(keys)
        kelvora.wait_until(lambda: stop_box_text(app) == text, 5,
                           f"{text} in the stop box (has {stop_box_text(app)!r})")


class KeyTriggerEndToEnd(KeyPageSession):
    def test_combinations_entered_by_pressing_them_are_stored_and_restored(self):
        with kelvora.Kelvora(self.preset()) as app:
            selected, items = app.combo(IDC_HOW_COMBO)
            self.assertEqual(items[selected], ON_KEY)
            self.assertEqual(app.text(IDC_START_KEY), "PRINTSCREEN")
            self.assertEqual(stop_box_text(app), "")
            self.assertTrue(app.state(IDC_STOP_AFTER_FIRST)["checked"])

            app.click(IDC_START_KEY)
            kelvora.wait_until(lambda: app.state(IDC_START_KEY)["focused"], 5, "focus in the start box")
            # Keys that would close the dialog or press Capture are named like any other
            # (Tab and Shift+Tab move the focus: KeyBoxTabEndToEnd).
            for name, text in [("Escape", "ESCAPE"), ("Return", "RETURN")]:
                kelvora.key(name)
                kelvora.wait_until(lambda: app.text(IDC_START_KEY) == text, 5, f"{text} in the start box")
                self.assertTrue(app.state(IDC_START_KEY)["focused"])
            self.assertTrue(app.running())
            # Shift let go before F5: the combination is F5 alone.
            kelvora.key_down("shift")
            kelvora.key_down("F5")
            kelvora.key_up("shift")
            kelvora.key_up("F5")
            kelvora.wait_until(lambda: app.text(IDC_START_KEY) == "F5", 5, "F5 alone in the start box")
            kelvora.press("ctrl+shift+F5")
            kelvora.wait_until(lambda: app.text(IDC_START_KEY) == "CTRL+SHIFT+F5", 5, "CTRL+SHIFT+F5 in the start box")
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_until(lambda: app.text(IDC_START_KEY) == "SHIFT+F5", 5,
                               f"SHIFT+F5 in the start box (has {app.text(IDC_START_KEY)!r})")

            app.click(IDC_STOP_AFTER_KEY)
            kelvora.wait_until(lambda: app.state(IDC_STOP_AFTER_KEY)["checked"], 5, "stop by key chosen")
            kelvora.click_rect(stop_box_rect(app))
            kelvora.press(kelvora.STOP_KEYS)
            kelvora.wait_until(lambda: stop_box_text(app) == "CTRL+F7", 5,
                               f"CTRL+F7 in the stop box (has {stop_box_text(app)!r})")
            self.assertEqual(app.text(IDC_START_KEY), "SHIFT+F5")

            app.click(IDOK)
            wait_session_started()
            self.assertEqual(kelvora.control_text(WIZARD, IDC_WIZARD_TEXT),
                             '"SHIFT+F5" will capture the whole screen.')
            stored = kelvora.reg_values()
            for name, value in {"keyCode": VK_F5, "shift": 0x80, "ctrl": 0, "alt": 0,
                                "stopKeyRadio": IDC_STOP_AFTER_KEY, "stopKeyCode": VK_F7, "stopShift": 0,
                                "stopCtrl": 0x80, "stopAlt": 0, "lastHowSelection": ON_KEY}.items():
                self.assertEqual(stored.get(name), value, name)
            # The keystroke flags of the releases: transition bit set, the keys' scan codes.
            self.assertEqual(stored["scanCode"] >> 31, 1)
            self.assertNotEqual((stored["scanCode"] >> 16) & 0xFF, 0)
            self.assertEqual(stored["stopScanCode"] >> 31, 1)
            kelvora.press(kelvora.STOP_KEYS)
            kelvora.wait_session_end()

        with kelvora.Kelvora(stored) as app:
            self.assertEqual(app.text(IDC_START_KEY), "SHIFT+F5")
            self.assertEqual(stop_box_text(app), "CTRL+F7")
            self.assertTrue(app.state(IDC_STOP_AFTER_KEY)["checked"])
            self.assertFalse(app.state(IDC_STOP_AFTER_FIRST)["checked"])

    def test_each_start_combination_numbers_a_file_and_the_stop_combination_ends(self):
        with kelvora.Kelvora(self.key_session()) as app:
            app.click(IDOK)
            wait_session_started()
            self.assertEqual(self.files(), [])
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_file(self.base)
            self.assertEqual(self.files(), ["base.bmp"])
            same_as_screen(self, self.base)
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_file(self.path("base0002.bmp"))
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_file(self.path("base0003.bmp"))
            self.assertEqual(self.files(), ["base0001.bmp", "base0002.bmp", "base0003.bmp"])
            same_as_screen(self, self.path("base0003.bmp"))
            self.assertTrue(kelvora.wizard_exists(), "the session goes on until the stop combination")

            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()
            kelvora.press(kelvora.START_KEYS)
            time.sleep(1)
            self.assertEqual(self.files(), ["base0001.bmp", "base0002.bmp", "base0003.bmp"],
                             "the start combination is disarmed after the session")

    def test_combinations_are_swallowed_other_keys_reach_the_focused_program(self):
        log = self.path("keys.log")
        with kelvora.Kelvora(self.key_session()) as app:
            app.click(IDOK)
            wait_session_started()
            logger = kelvora.KeyLog(log)
            try:
                logger.bring_to_front(move_first=False)
                kelvora.key("x")
                # Each press is the combination held as its key went down, whether the
                # modifiers come up after the key or before it.
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_file(self.base)
                kelvora.press(kelvora.START_KEYS, modifiers_first=True)
                kelvora.wait_file(self.path("base0002.bmp"))
                kelvora.key("y", "F5")
                for modifiers_first in (False, True):
                    kelvora.press("ctrl+F5", modifiers_first=modifiers_first)
                kelvora.press(kelvora.STOP_KEYS, modifiers_first=True)
                kelvora.wait_session_end()
                kelvora.wait_until(lambda: logger.lines().count(f"up {VK_F5}") == 3, 5,
                                   "the three passing F5s in the key log")
            finally:
                logger.stop()
            events = kelvora.read_lines(log)
            for letter in "XY":
                self.assertIn(f"down {ord(letter)}", events)
                self.assertIn(f"up {ord(letter)}", events)
            # A plain F5 and CTRL+F5 are no combination and pass; the combinations' F5 and F7 do not.
            self.assertEqual(events.count(f"down {VK_F5}"), 3, events)
            self.assertEqual(events.count(f"up {VK_F5}"), 3, events)
            self.assertNotIn(f"down {VK_F7}", events)
            self.assertNotIn(f"up {VK_F7}", events)
            # Modifiers alone pass on.
            self.assertIn(f"down {VK_CONTROL}", events)
            self.assertIn(f"down {VK_SHIFT}", events)
            self.assertEqual(self.files(), ["base0001.bmp", "base0002.bmp", "keys.log"])

    def test_stop_after_first_capture_ends_with_one_image(self):
        # No stored key values: PRINTSCREEN, stop after the first capture.
        with kelvora.Kelvora(self.preset()) as app:
            app.click(IDOK)
            wait_session_started()
            self.assertEqual(kelvora.control_text(WIZARD, IDC_WIZARD_TEXT),
                             '"PRINTSCREEN" will capture the whole screen.')
            kelvora.key("Print")
            kelvora.wait_file(self.base)
            kelvora.wait_session_end()
            kelvora.key("Print")
            time.sleep(1)
            self.assertEqual(self.files(), ["base.bmp"])
            self.assertEqual(kelvora.reg_get("stopKeyRadio"), IDC_STOP_AFTER_FIRST)
            self.assertEqual(kelvora.reg_get("keyCode"), VK_SNAPSHOT)

    def test_area_selection_is_the_first_image_of_a_stop_after_first_session(self):
        # The start key only begins the selection; the session ends with the dragged area.
        with kelvora.Kelvora(self.preset(lastWhatSelection=AREA)) as app:
            app.click(IDOK)
            wait_session_started()
            self.assertEqual(kelvora.control_text(WIZARD, IDC_WIZARD_TEXT),
                             '"PRINTSCREEN" will capture a selected area.')
            kelvora.key("Print")
            kelvora.wait_until(lambda: kelvora.wintool("text", WIZARD, IDC_WIZARD_TEXT, check=False) is None, 5,
                               "the area's own page in place of the key trigger's")
            self.assertTrue(kelvora.wizard_exists(), "no image yet: the session goes on")
            self.assertEqual(self.files(), [])
            kelvora.move_to(600, 300)
            kelvora.xdo("mousedown", 1)
            kelvora.move_to(700, 380)
            kelvora.move_to(760, 420)
            kelvora.xdo("mouseup", 1)
            kelvora.wait_file(self.base)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), ["base.bmp"])
            with Image.open(self.base) as image:
                width, height = image.size
            self.assertAlmostEqual(width, 160, delta=1)
            self.assertAlmostEqual(height, 120, delta=1)
            same_as_screen(self, self.base, (600, 300, 600 + width, 300 + height))

    def test_old_stop_combination_still_ends_a_stop_after_first_session(self):
        # "Stop after first capture" with CTRL+F7 still in the (disabled) stop box.
        with kelvora.Kelvora(self.key_session(stop_radio=IDC_STOP_AFTER_FIRST)) as app:
            self.assertEqual(stop_box_text(app), "CTRL+F7")
            app.click(IDOK)
            wait_session_started()
            kelvora.press(kelvora.STOP_KEYS)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), [])

    def test_wizard_buttons_cancel_hide_and_capture(self):
        with kelvora.Kelvora(self.key_session()) as app:
            # Cancel: the session ends without an image.
            app.click(IDOK)
            wait_session_started()
            kelvora.click_control(WIZARD, IDC_WIZARD_CANCEL)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), [])

            # Hide: the container goes; the combinations keep working.
            app.click(IDOK)
            wait_session_started()
            kelvora.wait_until(wizard_visible, 5, "the container shown")
            kelvora.click_control(WIZARD, IDC_WIZARD_HIDE)
            kelvora.wait_until(lambda: not wizard_visible(), 5, "the container hidden")
            self.assertTrue(kelvora.wizard_exists(), "Hide does not end the session")
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_file(self.base)
            kelvora.press(kelvora.STOP_KEYS)
            kelvora.wait_session_end()
            os.remove(self.base)

            # Capture: an image without any key.
            app.click(IDOK)
            wait_session_started()
            kelvora.wait_until(wizard_visible, 5, "the container shown")
            kelvora.click_control(WIZARD, IDC_WIZARD_CAPTURE)
            kelvora.wait_file(self.base)
            self.assertTrue(kelvora.wizard_exists(), "stop by key: the session goes on after the capture")
            kelvora.press(kelvora.STOP_KEYS)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), ["base.bmp"])

    def test_capture_without_start_combination_says_what_to_enter(self):
        # The page was the last choice, but no start key is stored: both boxes empty.
        preset = self.preset(lastHowSelection=ON_KEY, stopKeyRadio=IDC_STOP_AFTER_FIRST)
        del preset["lastWhatSelection"]
        with kelvora.Kelvora(preset) as app:
            self.assertEqual(app.text(IDC_START_KEY), "")
            app.click(IDOK)
            self.assertIn(ENTER_START, kelvora.close_box(app.title).split("\n"))
            self.assertFalse(kelvora.wizard_exists(), "no session without a start combination")
            self.assertTrue(kelvora.find_window(app.title)[1])
            stored = kelvora.reg_values()
            for name in ["keyCode", "scanCode", "shift", "ctrl", "alt", "stopKeyCode", "stopScanCode",
                         "stopShift", "stopCtrl", "stopAlt"]:
                self.assertNotIn(name, stored, "the refusing page writes none of its values")
            self.assertEqual(stored.get("stopKeyRadio"), IDC_STOP_AFTER_FIRST, "left as preset")
            # The pages that made their executors stored their choice all the same.
            self.assertEqual(stored.get("lastWhatSelection"), WHOLE_SCREEN)
            self.assertEqual(stored.get("lastToSelection"), BITMAP)
            self.assertEqual(self.files(), [])

            # A start key entered now lifts the refusal, and no other box follows.
            self.enter_start(app, "F9", "F9")
            app.click(IDOK)
            wait_session_started()
            self.assertEqual(kelvora.message_boxes(app.title), [])
            kelvora.key("F9")
            kelvora.wait_file(self.base)
            kelvora.wait_session_end()

    def test_stop_choices_that_cannot_end_a_session_are_refused_with_what_to_enter(self):
        def stop_by_key(app):
            app.click(IDC_STOP_AFTER_KEY)
            kelvora.wait_until(lambda: app.state(IDC_STOP_AFTER_KEY)["checked"], 5, "stop by key chosen")

        def stop_equal_to_start(app):
            stop_by_key(app)
            self.enter_stop(app, "Print", "PRINTSCREEN")

        def choose_first(app):
            app.click(IDC_STOP_AFTER_FIRST)

        def enter_other_stop(app):
            self.enter_stop(app, kelvora.STOP_KEYS, "CTRL+F7")

        cases = [
            # what, registry preset, the page as the user leaves it, the box's text, what the box asks for
            ("stop by key without a stop combination", {}, stop_by_key, ENTER_STOP, enter_other_stop),
            ("no stop choice", dict(kelvora.KEY_SESSION, stopKeyRadio=1019), None, CHOOSE_STOP, choose_first),
            ("stop combination equal to the start combination", {}, stop_equal_to_start, ENTER_OTHER_STOP,
             enter_other_stop),
        ]
        for what, preset, leave, text, mend in cases:
            with self.subTest(what), kelvora.Kelvora(self.preset(**preset)) as app:
                if leave:
                    leave(app)
                before = key_page_values()
                app.click(IDOK)
                self.assertIn(text, kelvora.close_box(app.title).split("\n"))
                self.assertFalse(kelvora.wizard_exists(), "no session")
                self.assertTrue(kelvora.find_window(app.title)[1], "the main dialog stays")
                self.assertEqual(key_page_values(), before, "the refusing page stores nothing")

                mend(app)
                app.click(IDOK)
                wait_session_started()
                self.assertEqual(kelvora.message_boxes(app.title), [], "one box only")
                self.end_session(app)
                self.assertEqual(self.files(), [])

    def test_keys_that_cannot_be_kept_leave_the_box_and_the_stored_codes_as_they_were(self):
        with kelvora.Kelvora(self.preset()) as app:
            # F9 alone, as the page stores it, to compare with after each refused key.
            self.enter_start(app, "F9", "F9")
            app.click(IDOK)
            wait_session_started()
            kept = key_page_values()
            self.assertEqual(kept["keyCode"], VK_F9)
            self.end_session(app)

            for what, keys in UNKEEPABLE:
                with self.subTest(what):
                    self.enter_start(app, "F9", "F9")
                    kelvora.press(keys)
                    # The click moves the focus after the keys' notices are handled.
                    app.click(IDOK)
                    try:
                        try:
                            wait_session_started()
                        except AssertionError:
                            self.fail(f"no session; the start box shows {app.text(IDC_START_KEY)!r}")
                        self.assertEqual(app.text(IDC_START_KEY), "F9")
                        self.assertEqual(kelvora.control_text(WIZARD, IDC_WIZARD_TEXT),
                                         '"F9" will capture the whole screen.')
                        self.assertEqual(key_page_values(), kept)
                    finally:
                        self.end_session(app)

            # A Windows key pressed and released alone is kept, also right after it ended
            # a refused combination.
            self.enter_start(app, "super", "LWIN")
            app.click(IDOK)
            wait_session_started()
            stored = key_page_values()
            self.assertEqual([stored[name] for name in ("keyCode", "shift", "ctrl", "alt")], [VK_LWIN, 0, 0, 0])
            self.end_session(app)

    def test_immediate_trigger_one_click_one_file(self):
        with kelvora.Kelvora(self.preset()) as app:
            app.select_combo(IDC_HOW_COMBO, IMMEDIATE)
            app.click(IDOK)
            kelvora.wait_file(self.base)
            app.wait_session_back()
            time.sleep(1)
            self.assertEqual(self.files(), ["base.bmp"])
            same_as_screen(self, self.base)
            self.assertEqual(kelvora.reg_get("lastHowSelection"), IMMEDIATE)
            self.assertIsNone(kelvora.reg_get("keyCode"), "the key page made no executor")

            os.remove(self.base)
            app.click(IDOK)
            kelvora.wait_file(self.base)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), ["base.bmp"], "each session is one image under the plain name")


# Its own test in CTest: keyboard-only tours of the dialog.
class KeyBoxTabEndToEnd(KeyPageSession):
    """Tab and Shift+Tab move the focus into and out of the key boxes as in any dialog,
    and the boxes keep their combinations: a keyboard-only user reaches every field and
    Capture, and the session runs on the combinations that were stored."""

    # The capture source, the output, the file it writes.
    TOURS = [(WHOLE_SCREEN, BITMAP, "tour.bmp"), (ACTIVE_WINDOW, ANIMATED_GIF, "tour.gif")]

    def focused(self):
        """The window with the keyboard focus (the main dialog is in front)."""
        return int(kelvora.wintool("focus").split()[0], 16)

    def controls(self, app):
        """The hwnds of the controls a tour visits, by name."""
        kids = [c for c in kelvora.children(app.title) if c.visible and c.cls == "Edit"]
        start = next(c for c in kids if c.id == IDC_START_KEY)
        stop = next(c for c in kids if c.id == IDC_STOP_KEY and c.rect[0] == start.rect[0] and c.rect[1] > start.rect[1])
        name = next(c for c in kids if c.id == IDC_FILE_NAME and c.hwnd != stop.hwnd)
        delay = next((c.hwnd for c in kids if c.id == IDC_DELAY), None)
        capture = next(c.hwnd for c in kelvora.children(app.title) if c.id == IDOK)
        return {"start": start.hwnd, "stop": stop.hwnd, "name": name.hwnd, "delay": delay, "capture": capture}

    def step(self, app, keys):
        """One press of keys, which must move the focus and leave both key boxes as they were."""
        before = self.focused()
        kelvora.press(keys)
        try:
            kelvora.wait_until(lambda: self.focused() != before, 5, f"{keys} to move the focus")
        except AssertionError:
            self.fail(f"{keys} left the focus on {before:#x}; the start box shows {app.text(IDC_START_KEY)!r}, "
                      f"the stop box {stop_box_text(app)!r}")
        self.assertEqual((app.text(IDC_START_KEY), stop_box_text(app)), ("SHIFT+F5", "CTRL+F7"),
                         f"the key boxes after {keys}")

    def tab_to(self, app, target, keys="Tab", limit=25):
        """Steps with keys until the focus is on target."""
        for _ in range(limit):
            if self.focused() == target:
                return
            self.step(app, keys)
        self.fail(f"{keys} did not reach {target:#x} in {limit} presses")

    def retype(self, app, hwnd, text):
        """Replaces the text of the focused edit by typing (the file name's id is the stop box's too)."""
        shown = lambda: next(c.text for c in kelvora.children(app.title) if c.hwnd == hwnd)
        kelvora.key("End", "shift+Home", "BackSpace")
        kelvora.wait_until(lambda: shown() == "", 5, f"edit {hwnd:#x} cleared")
        kelvora.type_keys(text, shown, f"{text!r} in edit {hwnd:#x}")

    def test_tab_and_shift_tab_pass_through_the_key_boxes_to_every_field_and_capture(self):
        for what, output, leaf in self.TOURS:
            with self.subTest(f"{what}, {output}"):
                target = self.path(leaf)
                registry = dict(self.key_session(), lastWhatSelection=what, lastToSelection=output, fileName="",
                                delay=100)
                with kelvora.Kelvora(registry) as app:
                    # The keys go to the Wine window under the pointer.
                    kelvora.move_to(*kelvora.find_window(app.title)[2][:2])
                    at = self.controls(app)
                    kelvora.wait_until(lambda: self.focused() == at["capture"], 5, "the focus on Capture at start")
                    # Forward through both key boxes to the output's fields.
                    for name in ("start", "stop", "name"):
                        self.tab_to(app, at[name])
                    self.retype(app, at["name"], kelvora.winpath(target))
                    if at["delay"]:
                        self.tab_to(app, at["delay"])
                        self.retype(app, at["delay"], "20")
                    # Back through both, and out of the start box the other way.
                    for name in ("stop", "start"):
                        self.tab_to(app, at[name], "shift+Tab")
                    self.step(app, "shift+Tab")
                    self.tab_to(app, at["capture"])
                    kelvora.key("Return")
                    wait_session_started()
                    page = kelvora.wait_until(kelvora.key_page_button, 10, "the key trigger's page")
                    kelvora.press(kelvora.START_KEYS)
                    kelvora.wait_until(lambda: kelvora.replaced_key_page(page), 10, "the page a capture brings")
                    kelvora.press(kelvora.STOP_KEYS)
                    app.wait_session_back()
                    kelvora.wait_file(target)
                    stored = kelvora.reg_values()
                    names = ["keyCode", "shift", "ctrl", "alt", "stopKeyCode", "stopShift", "stopCtrl", "stopAlt",
                             "fileName"]
                    self.assertEqual([stored.get(name) for name in names],
                                     [VK_F5, 0x80, 0, 0, VK_F7, 0, 0x80, 0, kelvora.winpath(target)])
                    if output == ANIMATED_GIF:
                        self.assertEqual(stored.get("delay"), 20)
                        with Image.open(target) as image:
                            self.assertEqual(image.info.get("duration"), 200)
                os.remove(target)


# Its own test in CTest: it starts the program fourteen times.
class StopOnTheStartKeyEndToEnd(KeyPageSession):
    def test_stop_on_the_start_key_with_other_modifiers_ends_the_session(self):
        def session(app, stop_modifiers_first):
            """One capture by the start combination with its modifiers let go after the
            key, one with them let go before it; then the stop combination ends the
            session at once with no image of its own."""
            for name in self.files():  # what an earlier pair left
                os.remove(self.path(name))
            app.click(IDOK)
            wait_session_started()
            kelvora.press(start)
            kelvora.wait_file(self.base)
            kelvora.press(start, modifiers_first=True)
            second = kelvora.wait_file(self.path("base0002.bmp"))
            kelvora.press(stop, modifiers_first=stop_modifiers_first)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), ["base0001.bmp", "base0002.bmp"], "the stop combination takes no image")
            with Image.open(second) as image:
                image.load()
                self.assertEqual(image.size, kelvora.screenshot().size, "a whole-screen capture")

        for start, start_name, stop, stop_name in SAME_KEY_PAIRS:
            with self.subTest(f"start {start_name}, stop {stop_name}"), kelvora.keys_bound(start.split("+")[-1]):
                with kelvora.Kelvora(self.preset()) as app:
                    self.enter_start(app, start, start_name)
                    app.click(IDC_STOP_AFTER_KEY)
                    kelvora.wait_until(lambda: app.state(IDC_STOP_AFTER_KEY)["checked"], 5, "stop by key chosen")
                    self.enter_stop(app, stop, stop_name)
                    session(app, stop_modifiers_first=False)
                    stored = kelvora.reg_values()
                # Read back from the registry by the next start.
                with kelvora.Kelvora(stored) as app:
                    self.assertEqual(app.text(IDC_START_KEY), start_name)
                    self.assertEqual(stop_box_text(app), stop_name)
                    session(app, stop_modifiers_first=True)


# Its own test in CTest: keys as Windows delivers them, and keys that overlap.
class KeyOrderEndToEnd(KeyPageSession):
    def key_log_in_front(self, logger):
        logger.bring_to_front(move_first=True)

    def test_print_screen_delivered_as_its_release_alone_starts_with_the_default_keys(self):
        # Windows keeps Print Screen's press for its own snapshot: programs and their hooks
        # get the release only. The default keys: PRINTSCREEN, stop after the first capture.
        log = self.path("keys.log")
        with kelvora.Kelvora(self.preset()) as app:
            logger = kelvora.KeyLog(log)
            try:
                for session in (1, 2):
                    app.click(IDOK)
                    wait_session_started()
                    self.key_log_in_front(logger)
                    # With Ctrl held it is no PRINTSCREEN: it reaches the window in front.
                    kelvora.key_down("ctrl")
                    logger.wait_for(f"down {VK_CONTROL}", "Ctrl in the key log")
                    kelvora.release_alone(VK_SNAPSHOT)
                    kelvora.key_up("ctrl")
                    kelvora.wait_until(lambda: logger.lines().count(f"up {VK_SNAPSHOT}") == session, 5,
                                       f"release #{session} of Ctrl+Print Screen in the key log")
                    self.assertEqual(self.files(), ["keys.log"], "Ctrl+Print Screen took a picture")
                    self.assertTrue(kelvora.wizard_exists())
                    kelvora.release_alone(VK_SNAPSHOT)
                    kelvora.wait_file(self.base)
                    kelvora.wait_session_end()
                    os.remove(self.base)
                time.sleep(0.5)
            finally:
                logger.stop()
            events = kelvora.read_lines(log)
            self.assertEqual(events.count(f"up {VK_SNAPSHOT}"), 2,
                             f"only the releases with Ctrl reach the window in front: {events}")
            self.assertNotIn(f"down {VK_SNAPSHOT}", events)

    def test_overlapping_start_and_stop_keys_each_do_what_their_press_decided(self):
        log = self.path("keys.log")
        for start, start_code in (("F5", VK_F5), ("Print", VK_SNAPSHOT)):
            keys = dict(kelvora.KEY_SESSION, keyCode=start_code, shift=0, stopKeyCode=VK_F9, stopCtrl=0)
            with self.subTest(f"start {start}, stop F9"), kelvora.Kelvora(self.preset(**keys)) as app, \
                    kelvora.Bells() as bells:
                logger = kelvora.KeyLog(log)
                try:
                    # Start down, stop down, start up, stop up: the picture, then the end.
                    app.click(IDOK)
                    wait_session_started()
                    self.key_log_in_front(logger)
                    for step, k in (("keydown", start), ("keydown", "F9"), ("keyup", start), ("keyup", "F9")):
                        kelvora.xdo(step, k)
                    kelvora.wait_file(self.base)
                    kelvora.wait_session_end()
                    self.assertEqual(self.files(), ["base.bmp", "keys.log"])
                    self.assertEqual(bells.count(), 0, "a sound with nothing dropped")
                    os.remove(self.base)

                    # Stop down, start down, stop up, start up: the end; the start press,
                    # dropped with the session, rings.
                    app.click(IDOK)
                    wait_session_started()
                    self.key_log_in_front(logger)
                    for step, k in (("keydown", "F9"), ("keydown", start), ("keyup", "F9"), ("keyup", start)):
                        kelvora.xdo(step, k)
                    kelvora.wait_session_end()
                    bells.wait_for(1, "the warning sound for the start press the session's end dropped")
                    time.sleep(1)
                    self.assertEqual(self.files(), ["keys.log"], "a picture after the stop key")
                    self.assertEqual(bells.count(), 1)
                    self.assertTrue(app.running())
                finally:
                    logger.stop()
                events = kelvora.read_lines(log)
                for code in (start_code, VK_F9):
                    self.assertNotIn(f"down {code}", events)
                    self.assertNotIn(f"up {code}", events)
                os.remove(log)


class KeyDownBeforeTheSessionEndToEnd(KeyPageSession):
    """A start key that went down before the session was armed is no press of the session:
    its repeats and its release pass as they did before, in a one-image session too."""

    def one_image_session(self, key_code, ctrl=0):
        return self.preset(**dict(kelvora.KEY_SESSION, keyCode=key_code, shift=0, ctrl=ctrl,
                                  stopKeyRadio=IDC_STOP_AFTER_FIRST))

    def no_picture_yet(self, what):
        time.sleep(1)
        self.assertEqual(self.files(), [], f"{what} took a picture")
        self.assertTrue(kelvora.wizard_exists(), f"{what} ended the session")

    def test_start_key_held_while_capture_is_clicked_takes_no_picture_when_let_go(self):
        for modifiers, ctrl in (([], 0), (["ctrl"], 0x80)):
            name = "+".join(modifiers + ["F5"])
            with self.subTest(name), kelvora.Kelvora(self.one_image_session(VK_F5, ctrl)) as app:
                kelvora.move_to(*kelvora._centre(app.rect(IDOK)))
                for k in modifiers + ["F5"]:
                    kelvora.key_down(k)
                time.sleep(0.3)  # long enough to repeat
                app.click(IDOK)
                wait_session_started()
                kelvora.key_up("F5")
                for k in reversed(modifiers):
                    kelvora.key_up(k)
                self.no_picture_yet(f"{name}, down before the session, let go in it,")
                # A press made in the session is the session's.
                kelvora.press(name)
                kelvora.wait_file(self.base)
                kelvora.wait_session_end()
                self.assertEqual(self.files(), ["base.bmp"])
                os.remove(self.base)

    def test_return_that_presses_capture_is_no_press_of_the_session_it_starts(self):
        VK_RETURN = 13
        with kelvora.Kelvora(self.one_image_session(VK_RETURN)) as app:
            kelvora.move_to(*kelvora._centre(app.rect(IDOK)))
            kelvora.wait_until(lambda: kelvora.foreground()[2] == app.title, 10, "the dialog in front")
            # Return, struck as one quick key, presses Capture, the dialog's default button.
            kelvora.key("Return")
            wait_session_started()
            self.no_picture_yet("Return that clicked Capture")
            kelvora.key("Return")
            kelvora.wait_file(self.base)
            kelvora.wait_session_end()
            self.assertEqual(self.files(), ["base.bmp"])


if __name__ == "__main__":
    kelvora.main()
