"""kvor.exe's start-up where users meet it: a folder named outside the ANSI code page
or longer than MAX_PATH, and a second start while the program already runs (also with
another program's window carrying the running program's mark, and during a selection
that hid the wizard). Real kvor.exe and hook.dll under Wine, real keys and clicks from
xdotool."""
import itertools
import os
import shutil
import subprocess
import time

from PIL import Image

import kelvora
from kelvora import AREA, BITMAP, WHOLE_SCREEN

TITLE = kelvora.MAIN_TITLE
WIZARD = kelvora.WIZARD_TITLE
CAPTURE = 1
STOP_AFTER_KEY = 1021
STEPS = (1023, 1024, 1025)  # the placeholders of the step pictures
AREA_WIDTH = 1012  # an edit of the area page
WIZARD_CANCEL, WIZARD_HIDE = 1031, 1032  # buttons of the key trigger's wizard page
MAX_PATH = 260
# wintool's window that carries the running program's mark (wintool marked).
MARKED_TITLE = "Kelvora harness marked window"
AREA_PAGE_TEXT = "Please select the area you want to capture with the mouse."
# The title of the copy that other_version() makes.
OTHER_TITLE = "Kelvora 1.5"
# The texts of two boxes' controls, in order: the icon, the button, the message (Wine's
# text for ERROR_PATH_NOT_FOUND in the first).
PATH_NOT_FOUND_BOX = ["", "OK", "Path not found.\n"]
WHOLE_NUMBER_BOX = ["", "OK", "Please enter a whole number."]
# The main dialog's box for Capture without a file name.
ERROR_BOX = "Error"
FILE_NAME_BOX = ["", "OK", "Please enter a file name!"]
# How often the running program is closed and started again at one moment.
CLOSE_AND_START_PAIRS = 20


def main_dialogs():
    return [w for w in kelvora.windows() if w.title == TITLE]


def other_version(folder):
    """A copy of kvor.exe whose version block holds the product version "1, 5": another
    version of the program, whose main dialog reads OTHER_TITLE."""
    with open(kelvora.bin_path("kvor.exe"), "rb") as f:
        data = f.read()
    key = "ProductVersion\0".encode("utf-16-le")
    old, new = "1, 4".encode("utf-16-le"), "1, 5".encode("utf-16-le")
    # The version block holds the last "ProductVersion" (the code's look-up text comes
    # first); its value follows the key after at most one word of padding.
    at = data.rindex(key) + len(key)
    value = data.find(old, at, at + 2 + len(old))
    if value < 0:
        raise AssertionError("no product version 1, 4 in kvor.exe's version block")
    path = os.path.join(folder, "kvor-1.5.exe")
    with open(path, "wb") as f:
        f.write(data[:value] + new + data[value + len(old):])
    return path


def overlap(a, b):
    return max(a[0], b[0]) < min(a[2], b[2]) and max(a[1], b[1]) < min(a[3], b[3])


def in_front(title):
    """Whether the top-level window `title` is visible and no visible window above it in
    the Z order covers any of it."""
    rows = kelvora.windows()
    at = next(i for i, w in enumerate(rows) if w.title == title)
    return rows[at].visible and not [w for w in rows[:at] if w.visible and overlap(w.rect, rows[at].rect)]


def pattern_mismatches(pattern, image, limit=10):
    """Pixels of image, copied from the screen from the pattern's top-left corner on, that
    are not the pattern's: (x, y), got, expected."""
    pixels = image.load()
    bad = []
    for y in range(min(image.height, pattern.h)):
        for x in range(min(image.width, pattern.w)):
            if pixels[x, y] != pattern.expected(x, y):
                bad.append(((x, y), pixels[x, y], pattern.expected(x, y)))
                if len(bad) >= limit:
                    return bad
    return bad


def end(proc):
    if proc.poll() is None:
        proc.kill()
        proc.wait(5)


def wine_runs_from(folder):
    """Whether Wine starts a program at all from `folder`: wintool copied there."""
    shutil.copy(kelvora.bin_path("wintool.exe"), folder)
    try:
        for attempt in range(3):
            # Wine now and then ends a fresh process with 1 under load (see run_tool).
            code = subprocess.run([kelvora.WINE, "wintool.exe", "desktop"], cwd=folder, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30).returncode
            if code != 1:
                return code == 0
        return False
    finally:
        os.remove(os.path.join(folder, "wintool.exe"))


class StartUp(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.base = self.path("base.bmp")

    def key_session(self):
        """A key session (start SHIFT+F5, stop CTRL+F7) of the whole screen into base.bmp."""
        return dict(kelvora.KEY_SESSION, lastWhatSelection=WHOLE_SCREEN, lastToSelection=BITMAP,
                    stopKeyRadio=STOP_AFTER_KEY, fileName=kelvora.winpath(self.base))

    def assert_key_session_captures(self, app):
        """The hooks reach the program: one start combination, one file; the stop one ends."""
        app.click(CAPTURE)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
        kelvora.move_to(*kelvora.find_window(TITLE)[2][:2])  # keys go to the Wine window under the pointer
        kelvora.press(kelvora.START_KEYS)
        kelvora.wait_file(self.base)
        kelvora.press(kelvora.STOP_KEYS)
        app.wait_session_back()
        self.assertEqual(self.files(), ["base.bmp", "wine"])

    def test_folder_outside_the_ansi_code_page(self):
        folder = os.path.join(self.path("wine"), "Жанна", "фото")
        # The harness waits for the dialog titled with the version, "Kelvora 1.4".
        with kelvora.Kelvora(self.key_session(), folder=folder) as app:
            self.assert_key_session_captures(app)

    def test_folder_path_longer_than_max_path(self):
        folder = self.path("wine")
        while len(kelvora.winpath(folder)) <= MAX_PATH + 20:
            folder = os.path.join(folder, "a-rather-long-folder-name-" + str(len(folder)))
        os.makedirs(folder)
        length = len(kelvora.winpath(folder))
        if not wine_runs_from(folder):
            self.skipTest(f"Wine starts no program from a folder path of {length} characters")
        # The area page with fixed dimensions: its width edit can be emptied.
        registry = dict(self.key_session(), lastWhatSelection=AREA, fixedDimensions=1, width=100, height=100)
        # The harness waits for the dialog titled with the version, "Kelvora 1.4".
        with kelvora.Kelvora(registry, folder=folder) as app:
            self.assertTrue(kelvora.find_window(TITLE)[1])
            # Wine cannot make such a folder a program's current folder: the program runs in
            # Wine's Windows folder, where img\ does not exist. So the step pictures, read
            # from img\ under the current folder, are missing: one box for each.
            for n in (1, 2, 3):
                self.assertEqual(kelvora.take_box(),
                                 (f"Error opening file: img\\STEP{n}.GIF", PATH_NOT_FOUND_BOX))
            self.assertEqual(kelvora.message_boxes(), [])
            self.assertEqual([app.state(step)["visible"] for step in STEPS], [True] * 3,
                             "the placeholders stay where no picture was drawn")
            # A box of the class library, captioned with the program's name.
            app.type_text(AREA_WIDTH, "")
            app.click(CAPTURE)
            self.assertEqual(kelvora.take_box(), ("kvor", WHOLE_NUMBER_BOX))
            self.assertTrue(app.running())
            with self.subTest("the hooks"):
                # Wine's SetWindowsHookEx fails with ERROR_INVALID_PARAMETER for a hook
                # module whose path has MAX_PATH characters or more.
                self.skipTest(f"Wine installs no hook from a module path of {length} characters")


class SecondStart(kelvora.ScratchFolder):
    def test_second_start_ends_and_the_running_key_session_goes_on(self):
        base = self.path("base.bmp")
        registry = dict(kelvora.KEY_SESSION, lastWhatSelection=WHOLE_SCREEN, lastToSelection=BITMAP,
                        stopKeyRadio=STOP_AFTER_KEY, fileName=kelvora.winpath(base))
        with kelvora.Kelvora(registry) as app:
            app.click(CAPTURE)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
            second = app.start_again()
            try:
                kelvora.wait_until(lambda: second.poll() is not None or len(main_dialogs()) > 1, 15,
                                   "the second start to end or show a dialog")
                dialogs = len(main_dialogs())
                ended_alone = second.poll() is not None
            finally:
                end(second)  # a second program left open is closed, as a user would
            kelvora.move_to(*kelvora.find_window(TITLE)[2][:2])
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_file(base)
            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()
            self.assertEqual(self.files(), ["base.bmp"])
            self.assertTrue(ended_alone, "the second start ended by itself")
            self.assertEqual(second.returncode, 0)
            self.assertEqual(dialogs, 1, "the second start showed no dialog")

    def hidden_session(self):
        """A key session of the whole screen with the main dialog hidden."""
        return dict(kelvora.KEY_SESSION, lastWhatSelection=WHOLE_SCREEN, lastToSelection=BITMAP,
                    stopKeyRadio=STOP_AFTER_KEY, fileName=kelvora.winpath(self.path("base.bmp")), hide=1)

    def hide_the_wizard(self, app):
        """Starts the session and hides its wizard with the Hide button; where it stood."""
        app.click(CAPTURE)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
        kelvora.wait_until(lambda: not kelvora.find_window(TITLE)[1], 5, "the main dialog hidden")
        _, _, where = kelvora.find_window(WIZARD)
        kelvora.click_control(WIZARD, WIZARD_HIDE)
        kelvora.wait_until(lambda: not kelvora.find_window(WIZARD)[1], 5, "the wizard hidden by its Hide button")
        return where

    def test_second_start_during_a_hidden_session_shows_the_wizard(self):
        with kelvora.Kelvora(self.hidden_session()) as app:
            where = self.hide_the_wizard(app)
            # Another always-on-top window where the wizard stood.
            with kelvora.Pattern(where[0], where[1], 200, 100):
                self.assertEqual(app.second_start_ends(), 0)
                _, visible, rect = kelvora.find_window(WIZARD)
                self.assertTrue(visible, "the wizard shown again")
                self.assertEqual(rect, where, "the wizard where it stood")
                self.assertTrue(in_front(WIZARD), "no window covers the wizard")
                self.assertFalse(kelvora.find_window(TITLE)[1], "the main dialog stays hidden during the session")
                # The session's own Cancel ends it.
                kelvora.click_control(WIZARD, WIZARD_CANCEL)
                app.wait_session_back()
            self.assertEqual(self.files(), [])

    def test_second_start_passes_over_another_programs_marked_window(self):
        # Windows of another program that carry the running program's mark and stand before
        # it in the Z order: one that answers the show request as any window does (0), one
        # that answers it as if it had shown something (1), and one that answers nothing.
        for answer in ("0", "1", "hung"):
            with self.subTest(answer=answer), kelvora.Kelvora(self.hidden_session()) as app:
                where = self.hide_the_wizard(app)
                stranger = kelvora.start_wintool("marked", answer, 60)
                try:
                    order = [w.title for w in kelvora.windows()]
                    self.assertLess(order.index(MARKED_TITLE), order.index(TITLE), "the stranger is met first")
                    self.assertEqual(app.second_start_ends(), 0)
                    _, visible, rect = kelvora.find_window(WIZARD)
                finally:
                    stranger.stdout.close()
                    end(stranger)  # the hung one takes no WM_CLOSE
                self.assertTrue(visible, "the hidden wizard shown again")
                self.assertEqual(rect, where, "the wizard where it stood")
                self.assertFalse(kelvora.find_window(TITLE)[1], "the main dialog stays hidden during the session")
                kelvora.click_control(WIZARD, WIZARD_CANCEL)
                app.wait_session_back()

    def test_second_start_during_a_selection_shows_the_wizard_after_its_capture(self):
        shot = self.path("area.bmp")
        registry = dict(kelvora.KEY_SESSION, lastWhatSelection=AREA, fixedPosition=0, fixedDimensions=0,
                        lastToSelection=BITMAP, stopKeyRadio=STOP_AFTER_KEY, fileName=kelvora.winpath(shot),
                        hide=1, mouse=0)
        width, height = kelvora.screenshot().size
        # The area dragged out: every corner of the screen under it, so no corner is left
        # for the wizard and it hides. A pattern fills the area.
        left, top, right, bottom = 5, 5, width - 6, height - 6
        with kelvora.Kelvora(registry) as app:
            app.click(CAPTURE)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
            kelvora.wait_until(lambda: not kelvora.find_window(TITLE)[1], 5, "the main dialog hidden")
            with kelvora.Pattern(left, top, right - left, bottom - top) as pattern:
                kelvora.move_to(width // 2, height // 2)  # keys go to the Wine window under the pointer
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_until(lambda: AREA_PAGE_TEXT in [c.text for c in kelvora.children(WIZARD)], 10,
                                   "the area page")
                kelvora.move_to(left, top)
                kelvora.xdo("mousedown", "1")
                try:
                    # Moves that come while the wizard moves or hides are dropped: moved on
                    # until it has hidden, and the last move after that.
                    near_corner = itertools.cycle(((right - 10, bottom - 10), (right - 9, bottom - 9)))

                    def hidden_after_a_move():
                        kelvora.move_to(*next(near_corner))
                        return not kelvora.find_window(WIZARD)[1]

                    kelvora.wait_until(hidden_after_a_move, 15, "the wizard hidden by the area")
                    time.sleep(0.3)
                    kelvora.move_to(right, bottom)
                    time.sleep(0.3)
                    returncode = app.second_start_ends()
                    shown_during_selection = kelvora.find_window(WIZARD)[1]
                finally:
                    kelvora.xdo("mouseup", "1")
                kelvora.wait_file(shot)
                with Image.open(shot) as image:
                    picture = image.convert("RGB")
                # The area reaches at least the move before the last: over every corner.
                self.assertTrue(right - left - 10 <= picture.width <= right - left, picture.size)
                self.assertTrue(bottom - top - 10 <= picture.height <= bottom - top, picture.size)
                self.assertEqual(pattern_mismatches(pattern, picture), [],
                                 "the picture is not the screen's pattern: the wizard in it?")
                self.assertEqual(returncode, 0)
                self.assertFalse(shown_during_selection, "the wizard shown while the area was being selected")
                kelvora.wait_until(lambda: kelvora.find_window(WIZARD)[1], 5, "the wizard shown after the capture")
                self.assertTrue(in_front(WIZARD), "no window covers the wizard")
                self.assertFalse(kelvora.find_window(TITLE)[1], "the main dialog stays hidden during the session")
                # The session's own Cancel ends it.
                kelvora.click_control(WIZARD, WIZARD_CANCEL)
                app.wait_session_back()
            self.assertEqual(self.files(), ["area.bmp"])

    def test_second_start_brings_the_shown_dialog_to_the_front(self):
        # The second start finds the running program whatever its version, so whatever its title.
        cases = [("the same version", lambda folder: None, TITLE, "kvor.exe"),
                 ("another version", other_version, OTHER_TITLE, kelvora.bin_path("kvor.exe"))]
        for what, running_program, title, second_program in cases:
            with self.subTest(what), kelvora.Kelvora(title=title, program=running_program(self.out)) as app:
                first = kelvora.find_window(title)[0]
                form = kelvora.start_wintool("form", 60)
                try:
                    kelvora.click_rect(kelvora.find_window(kelvora.FORM_TITLE)[2])
                    kelvora.wait_until(lambda: kelvora.foreground()[2] == kelvora.FORM_TITLE, 5, "the form in front")
                    self.assertEqual(app.second_start_ends(second_program), 0)
                    kelvora.wait_until(lambda: kelvora.foreground()[0] == first, 5, "the running dialog in front")
                    self.assertEqual([w.title for w in kelvora.windows() if w.title.startswith("Kelvora 1.")],
                                     [title])
                    self.assertTrue(app.running())
                finally:
                    kelvora.stop_wintool(form, kelvora.FORM_TITLE)


class SecondStartAtTheEdges(kelvora.ScratchFolder):
    """A second start while the program shows a box, and while it closes."""

    def test_second_start_under_the_dialogs_box_brings_the_box_to_the_front(self):
        # Capture with no file name: the dialog's own box says so, and the user has gone
        # on to another program meanwhile.
        with kelvora.Kelvora({"lastToSelection": BITMAP, "fileName": ""}) as app:
            app.click(CAPTURE)
            box, _, rect = kelvora.find_window(ERROR_BOX)
            self.assertEqual(kelvora.box_texts(ERROR_BOX), FILE_NAME_BOX)
            form = kelvora.start_wintool("form", 60)
            try:
                kelvora.click_rect(kelvora.find_window(kelvora.FORM_TITLE)[2])
                kelvora.wait_until(lambda: kelvora.foreground()[2] == kelvora.FORM_TITLE, 5, "the form in front")
                # Keys reach a window that Wine brings to the front only once its thread has
                # taken a message since the click elsewhere (see the README): the pointer
                # moves onto the part of the box that the form leaves free, and stays there.
                form_rect = kelvora.find_window(kelvora.FORM_TITLE)[2]
                self.assertLess(form_rect[2], rect[2], "the form leaves the right of the box free")
                kelvora.move_to((form_rect[2] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
                self.assertEqual(app.second_start_ends(), 0)
                front = kelvora.foreground()
                box_in_front = in_front(ERROR_BOX)
                # Return answers the box with OK.
                kelvora.key("Return")
                answered = kelvora.wintool("gone", ERROR_BOX, 5000, check=False) is not None
            finally:
                kelvora.stop_wintool(form, kelvora.FORM_TITLE)
            self.assertTrue(answered, f"Return did not answer the box; {front} was in front")
            self.assertEqual(front[0], box, "the box in front")
            self.assertTrue(box_in_front, "no window covers the box")
            kelvora.wait_until(lambda: kelvora.foreground()[2] == TITLE, 5, "the dialog in front once the box is closed")

    def test_second_start_waits_for_a_closing_program_to_end(self):
        # A program that closes takes its mark off its window a moment before it lets go
        # of its single-instance mark; here that moment lasts three seconds.
        closing = kelvora.start_wintool("closing", 3000)
        try:
            with kelvora.Kelvora() as app:
                self.assertIsNotNone(closing.poll(), "the second start ran beside the closing program")
                self.assertTrue(app.running())
        finally:
            closing.stdout.close()
            end(closing)

    def test_second_start_fired_with_the_close_of_the_running_program_shows_a_dialog(self):
        # The running program closed and started again at one moment, over and over, with
        # another program in front: the second start shows its own dialog, or the running
        # program, asked before it took its close, came to the front; never nothing.
        outcomes = []
        for pair in range(CLOSE_AND_START_PAIRS):
            with kelvora.Kelvora() as app:
                first = kelvora.find_window(TITLE)[0]
                form = kelvora.start_wintool("form", 60)
                second = None
                try:
                    kelvora.click_rect(kelvora.find_window(kelvora.FORM_TITLE)[2])
                    kelvora.wait_until(lambda: kelvora.foreground()[2] == kelvora.FORM_TITLE, 5, "the form in front")
                    fronts = kelvora.start_wintool("fronts", 3000)
                    close = subprocess.Popen([kelvora.WINE, kelvora.bin_path("wintool.exe"), "close", TITLE],
                                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
                    time.sleep(pair * 0.002)
                    second = app.start_again()
                    close.wait(30)
                    app.wait_exit(10)
                    kelvora.wait_until(lambda: second.poll() is not None or main_dialogs(), 15,
                                       "the second start to end or show its dialog")
                    second_shown = any(w.visible for w in main_dialogs())
                    fronts.wait(30)
                    first_shown = any(int(line.split()[0], 16) == first for line in fronts.stdout)
                    fronts.stdout.close()
                    outcomes.append("second" if second_shown else "first" if first_shown else "nothing")
                finally:
                    if second is not None and second.poll() is None:
                        kelvora.wintool("close", TITLE, check=False)
                        try:
                            second.wait(10)
                        except subprocess.TimeoutExpired:
                            end(second)
                    kelvora.stop_wintool(form, kelvora.FORM_TITLE)
        self.assertNotIn("nothing", outcomes, f"the dialog shown after each close and start: {outcomes}")


if __name__ == "__main__":
    kelvora.main()
