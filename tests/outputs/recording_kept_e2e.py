"""An animated GIF that cannot be written at the stop key, with the real kvor.exe under
Wine and real input: the stop box names the file and gives the system's reason, and
offers Yes (write it to the file again, its default button), No (save it under another
name) and Cancel. Yes writes again, so once the other program lets the file go, or the
folder is back, the recording of three frames is saved and reads back as the screen
showed it; while the cause remains it fails again with the same box. No opens the
system's Save As dialog: a name chosen there gets the recording where the first name can
never be written, and a Save As cancelled brings the same box back with the frames kept.
Cancel gives the frames up and writes nothing. The box can be reached with the wizard
and the main dialog up or hidden, and the dialog comes back; a second start of the
program while the box is up brings the box to the front.

Closing the program during a session (its Cancel button, Escape, its close box, the end
of the Windows session) ends the session as the stop key does: the recording is written,
or its box comes up before the program ends."""
import collections
import concurrent.futures
import os

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, WHOLE_SCREEN

IDOK = 1
IDCANCEL = 2
IDYES = 6
IDNO = 7
# Right of and below the main dialog, which opens at the desktop's top-left corner.
PATTERN_AT = (608, 560, 256, 128)
OLD_BYTES = b"the viewer's picture"


def boxes(app):
    """The program's boxes that are up, as windows."""
    return [w for w in kelvora.windows()
            if w.visible and w.cls == "#32770" and w.title not in (app.title, kelvora.WIZARD_TITLE)]


def next_box(app, after=None):
    """The one box up once the box `after` (a window) is gone, waited for."""
    def only_new():
        up = boxes(app)
        return up if up and all(w.hwnd != getattr(after, "hwnd", None) for w in up) else None
    up = kelvora.wait_until(only_new, 10, "the stop box")
    if len(up) != 1:
        raise AssertionError(f"more than one box up: {[w.title for w in up]}")
    return up[0]


def box_buttons(box):
    return {c.id: c for c in kelvora.children(box.title) if c.cls == "Button" and c.visible}


# A cause that keeps the animation from being written, met with the main dialog shown
# or hidden: block(test, path) sets it up and returns what takes it away again.
Blocked = collections.namedtuple("Blocked", "name hide reason block")


def held_by_a_viewer(test, path):
    with open(path, "wb") as f:
        f.write(OLD_BYTES)
    holder = kelvora.HeldFile(path)
    test.addCleanup(holder.release)
    return holder.release


def folder_removed(test, path):
    folder = os.path.dirname(path)
    os.rmdir(folder)
    return lambda: os.mkdir(folder)


CASES = [
    Blocked("held open by another program", hide=0, reason="Sharing violation.", block=held_by_a_viewer),
    Blocked("folder removed", hide=1, reason="Path not found.", block=folder_removed),
]


class RecordingSession(kelvora.ScratchFolder):
    """Key sessions recording an animated GIF of the pattern."""

    def start(self, path, hide):
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": ANIMATED_GIF, "delay": 20,
                    "mouse": 0, "hide": hide, "fileName": kelvora.winpath(path), **kelvora.KEY_SESSION}
        return kelvora.Kelvora(registry)

    def record_three_frames(self, app, pattern):
        """Three frames of a key session; the pattern window, as the program the user
        works in, has the keyboard."""
        app.click(IDOK)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
        page = kelvora.wait_until(kelvora.key_page_button, 10, "the key trigger's page")
        kelvora.move_to(pattern.x + 8, pattern.y + pattern.h - 8)
        kelvora.click_at(pattern.x + 4, pattern.y + pattern.h - 4)
        for n in range(1, 4):
            kelvora.press(kelvora.START_KEYS)
            page = kelvora.wait_until(lambda: kelvora.replaced_key_page(page), 10, f"the page that capture {n} brings")

    def assert_stop_box(self, box, path, reason):
        text = "\n".join(kelvora.box_texts(box.title))
        self.assertIn(f'"{kelvora.winpath(path)}"', text, "the box names the file")
        self.assertIn(reason, text)
        self.assertIn("Yes writes it to this file again; No saves it under another name; "
                      "Cancel gives the recording up.", text)
        self.assertEqual(sorted(box_buttons(box)), [IDCANCEL, IDYES, IDNO], f"the box's buttons ({text!r})")

    def press_button(self, box, button):
        """A real click on the box's button: a box under another window would not get it."""
        kelvora.click_rect(box_buttons(box)[button].rect)

    def assert_recording(self, path, pattern):
        """The file holds the three recorded frames, as the screen showed the pattern."""
        with Image.open(path) as image:
            self.assertEqual(image.format, "GIF")
            self.assertEqual(image.n_frames, 3)
            for index in range(3):
                image.seek(index)
                self.assertEqual(image.info.get("duration"), 200, f"frame {index}")
                self.assertEqual(pattern.mismatches(image.convert("RGB")), [], f"frame {index}")


class RecordingKept(RecordingSession):
    def test_retry_writes_the_recording_once_the_cause_is_gone(self):
        for case in CASES:
            with self.subTest(case.name):
                folder = self.path(case.name.replace(" ", "_"))
                os.mkdir(folder)
                path = os.path.join(folder, "anim.gif")
                with kelvora.Pattern(*PATTERN_AT) as pattern, self.start(path, case.hide) as app:
                    self.record_three_frames(app, pattern)
                    unblock = case.block(self, path)
                    kelvora.press(kelvora.STOP_KEYS)
                    box = next_box(app)
                    self.assert_stop_box(box, path, case.reason)

                    # Return answers with the default button: Yes, which fails again
                    # while the cause remains, with the same box. Sent as the system sends
                    # keys to the window in front: X may keep the keyboard elsewhere.
                    kelvora.key_to_front(0x0D)
                    box = next_box(app, after=box)
                    self.assert_stop_box(box, path, case.reason)

                    unblock()
                    self.press_button(box, IDYES)
                    # The session ends once the file is written.
                    app.wait_session_back()
                    self.assertEqual(boxes(app), [], "no box after the recording was written")
                    self.assertTrue(app.running())
                self.assertEqual(os.listdir(folder), ["anim.gif"])
                self.assert_recording(path, pattern)

    def test_second_start_leaves_the_keys_with_the_stop_box(self):
        # The box is up, with the main dialog hidden or shown, and the program is started again.
        for hide in (1, 0):
            with self.subTest(hide=hide):
                folder = self.path(f"hide{hide}")
                os.mkdir(folder)
                path = os.path.join(folder, "anim.gif")
                with kelvora.Pattern(*PATTERN_AT) as pattern, self.start(path, hide) as app:
                    self.record_three_frames(app, pattern)
                    restore = folder_removed(self, path)
                    kelvora.press(kelvora.STOP_KEYS)
                    box = next_box(app)
                    self.assertEqual(app.second_start_ends(), 0)
                    front = kelvora.foreground()
                    # Return answers the box in front with Yes, which fails again with the same
                    # box. Sent as the system sends keys to the window in front: X may keep the
                    # keyboard with another window of Wine's (see the README).
                    kelvora.key_to_front(0x0D)
                    try:
                        again = next_box(app, after=box)
                    except AssertionError:
                        again = None
                    self.assertIsNotNone(again, f"Return did not answer the box; {front} was in front")
                    self.assertEqual(front[0], box.hwnd, "the box in front")
                    self.assert_stop_box(again, path, "Path not found.")
                    restore()
                    self.press_button(again, IDYES)
                    app.wait_session_back()
                self.assertEqual(os.listdir(folder), ["anim.gif"])

    def test_cancel_gives_the_recording_up(self):
        path = self.path("anim.gif")
        with kelvora.Pattern(*PATTERN_AT) as pattern, self.start(path, hide=1) as app:
            self.record_three_frames(app, pattern)
            release = held_by_a_viewer(self, path)
            kelvora.press(kelvora.STOP_KEYS)
            box = next_box(app)
            self.assert_stop_box(box, path, "Sharing violation.")
            self.press_button(box, IDCANCEL)
            app.wait_session_back()
            self.assertEqual(boxes(app), [], "one box, and none after Cancel")
            release()
            self.assertTrue(app.running())
        self.assertEqual(self.files(), ["anim.gif"])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), OLD_BYTES, "the held file stays as it was")

    def test_save_as_saves_the_recording_where_the_name_can_never_be_written(self):
        # A folder at the name: writing it again can never succeed.
        path = self.path("anim.gif")
        os.mkdir(path)
        elsewhere = self.path("elsewhere.gif")
        with kelvora.Pattern(*PATTERN_AT) as pattern, self.start(path, hide=0) as app:
            self.record_three_frames(app, pattern)
            kelvora.press(kelvora.STOP_KEYS)
            box = next_box(app)
            self.assert_stop_box(box, path, "Access denied.")

            # A Save As cancelled brings the same box back, the frames kept.
            self.press_button(box, IDNO)
            kelvora.find_window(kelvora.SAVE_AS)
            kelvora.click_control(kelvora.SAVE_AS, IDCANCEL)
            box = next_box(app, after=box)
            self.assert_stop_box(box, path, "Access denied.")
            self.assertEqual(self.files(), ["anim.gif"], "nothing written")

            self.press_button(box, IDNO)
            kelvora.save_as(kelvora.winpath(elsewhere))
            app.wait_session_back()
            self.assertEqual(boxes(app), [], "no box once the recording is saved")
        self.assertEqual(self.files(), ["anim.gif", "elsewhere.gif"])
        self.assertEqual(os.listdir(path), [], "the folder at the name stays as it was")
        self.assert_recording(elsewhere, pattern)


# Ways of closing the main dialog during a session, as a user does, or as the system
# does at the end of the Windows session; each returns what answers when it is done.
def close_by_cancel_button(app):
    app.click(IDCANCEL)


def close_by_escape(app):
    # The dialog has the keys once its caption is clicked, and the pointer stays over it.
    left, top, right, _ = kelvora.find_window(app.title)[2]
    kelvora.click_at((left + right) // 2, top + 10)
    kelvora.wait_until(lambda: kelvora.foreground()[2] == app.title, 5, "the main dialog in front")
    kelvora.key("Escape")


def close_by_close_box(app):
    # The close box at the caption's right end.
    _, top, right, _ = kelvora.find_window(app.title)[2]
    kelvora.click_at(right - 14, top + 12)


class EndOfWindowsSession:
    """wintool sends WM_QUERYENDSESSION and WM_ENDSESSION and waits for the program's
    answer, which may come only once a box is answered; .answer() waits for it."""

    def __init__(self, app):
        self.pool = concurrent.futures.ThreadPoolExecutor(1)
        self.future = self.pool.submit(kelvora.wintool, "endsession", app.title)

    def answer(self):
        try:
            return self.future.result(30).strip()
        finally:
            self.pool.shutdown()


CLOSINGS = [
    ("Cancel button", close_by_cancel_button),
    ("Escape", close_by_escape),
    ("close box", close_by_close_box),
    ("end of the Windows session", EndOfWindowsSession),
]


class ClosingDuringASession(RecordingSession):
    def test_closing_writes_the_recording_first(self):
        for name, close in CLOSINGS:
            with self.subTest(name):
                path = self.path(name.replace(" ", "_") + ".gif")
                with kelvora.Pattern(*PATTERN_AT) as pattern, self.start(path, hide=0) as app:
                    self.record_three_frames(app, pattern)
                    closing = close(app)
                    self.assertEqual(app.wait_exit(15), 0, "the program ends")
                    if isinstance(closing, EndOfWindowsSession):
                        self.assertEqual(closing.answer(), "1", "the Windows session may end")
                self.assert_recording(path, pattern)

    def test_closing_with_a_write_that_fails_shows_the_box_before_the_program_ends(self):
        for name, close in (CLOSINGS[0], CLOSINGS[3]):
            with self.subTest(name):
                path = self.path(name.replace(" ", "_") + ".gif")
                with kelvora.Pattern(*PATTERN_AT) as pattern, self.start(path, hide=0) as app:
                    self.record_three_frames(app, pattern)
                    release = held_by_a_viewer(self, path)
                    closing = close(app)
                    box = next_box(app)
                    self.assert_stop_box(box, path, "Sharing violation.")
                    self.assertTrue(app.running(), "the program waits for the answer")
                    self.press_button(box, IDCANCEL)
                    self.assertEqual(app.wait_exit(15), 0, "the program ends once the recording is given up")
                    if isinstance(closing, EndOfWindowsSession):
                        self.assertEqual(closing.answer(), "1", "the Windows session may end")
                    release()
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), OLD_BYTES, "the held file stays as it was")


if __name__ == "__main__":
    kelvora.main()
