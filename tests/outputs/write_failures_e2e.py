"""Captures that cannot be written, with the real kvor.exe under Wine and real input:
a file that another program holds open gets a stop box naming it and stays as it
was, and the next capture still works; a file name that names an existing folder
never moves or touches that folder, however many images the session takes: the later
images are written under their numbers beside it. A capture cut off by a full disk
leaves the picture the user had at its name as it was. While a box tells of a failure, the
start key and the wizard start nothing, neither a capture nor a pick, and each such
press is answered with the system's warning sound; once it is closed the session goes
on, and a stop key pressed while it was up ends the session as soon as it is closed. A
second start of the program while such a box is up brings the box to the front with the
keys, also once the user has clicked another program."""
import os
import pathlib

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, BITMAP, CONTROL, GIF, IMMEDIATE, JPEG, PNG, WHOLE_SCREEN

IDOK = 1
FILE_NAME = 1018
IDC_WIZARD_TEXT = 1017
FORM_BUTTON = 1001
ERROR_DISK_FULL = 112
# Right of and below the main dialog, which opens at the desktop's top-left corner.
PATTERN_AT = (608, 560, 256, 128)
PATTERN_TITLE = "Kelvora test pattern"


def boxes_now(app):
    """The program's boxes, waited for: at least one must come."""
    return kelvora.wait_until(lambda: kelvora.message_boxes(app.title), 10, "a stop box")


def box_windows(app):
    """The program's boxes that are up, as windows."""
    return [w for w in kelvora.windows()
            if w.visible and w.cls == "#32770" and w.title not in (app.title, kelvora.WIZARD_TITLE)]


def key_page_shown():
    return kelvora.wintool("text", kelvora.WIZARD_TITLE, IDC_WIZARD_TEXT, check=False) is not None


class WriteFailures(kelvora.ScratchFolder):
    def preset(self, file_name, **values):
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastHowSelection": IMMEDIATE, "lastToSelection": BITMAP,
                    "mouse": 0, "hide": 0, "fileName": file_name}
        registry.update(values)
        return registry

    def test_file_held_open_elsewhere_gets_a_stop_box_and_the_next_capture_works(self):
        held = self.path("held.bmp")
        with open(held, "wb") as f:
            f.write(b"the viewer's picture")
        with kelvora.HeldFile(held), kelvora.Kelvora(self.preset(kelvora.winpath(held))) as app:
            app.click(IDOK)
            text = kelvora.close_box(app.title)
            self.assertIn(kelvora.winpath(held), text, "the box names the file")
            # The immediate trigger ends its session after the image as after a success.
            app.wait_session_back()
            self.assertEqual(kelvora.message_boxes(app.title), [], "one box for the one image")

            app.type_text(FILE_NAME, kelvora.winpath(self.path("free.bmp")))
            app.click(IDOK)
            kelvora.wait_file(self.path("free.bmp"))
            app.wait_session_back()
            self.assertEqual(kelvora.message_boxes(app.title), [])
            self.assertTrue(app.running())
        with open(held, "rb") as f:
            self.assertEqual(f.read(), b"the viewer's picture")
        self.assertEqual(self.files(), ["free.bmp", "held.bmp"])
        with open(self.path("free.bmp"), "rb") as f:
            self.assertEqual(f.read(2), b"BM")

    def test_capture_cut_off_by_a_full_disk_leaves_the_old_picture_as_it_was(self):
        pictures = []
        for output, leaf, kind in ((BITMAP, "old.bmp", "BMP"), (GIF, "old.gif", "GIF"), (JPEG, "old.jpg", "JPEG"),
                                   (PNG, "old.png", "PNG"), (ANIMATED_GIF, "anim.gif", "GIF")):
            with self.subTest(leaf):
                old = self.path(leaf)
                Image.effect_noise((160, 120), 80).convert("RGB").save(old, kind)
                before = pathlib.Path(old).read_bytes()
                pictures.append(leaf)
                # The disk fills up part-way through a write, far below the size of a
                # screen image in any format.
                with kelvora.Kelvora(self.preset(kelvora.winpath(old), lastToSelection=output, delay=100),
                                     file_size_limit=6000) as app:
                    app.click(IDOK)
                    text = kelvora.close_box(app.title, 15)
                    self.assertIn(f'"{kelvora.winpath(old)}"', text, "the box names the file")
                    self.assertIn(kelvora.error_text(ERROR_DISK_FULL), text, "the box gives the system's reason")
                    app.wait_session_back()
                    self.assertEqual(kelvora.message_boxes(app.title), [], "one box for the one image")
                self.assertEqual(pathlib.Path(old).read_bytes(), before, f"{leaf}, the user's old picture")
                self.assertEqual(self.files(), sorted(pictures), "nothing but the old pictures is left")
                with Image.open(old) as image:
                    image.load()

    def test_folder_named_as_the_file_stays_where_it_is(self):
        pictures = self.path("Pictures")
        os.mkdir(pictures)
        with open(os.path.join(pictures, "holiday.txt"), "wb") as f:
            f.write(b"the user's own file")
        with kelvora.Kelvora(self.preset(kelvora.winpath(pictures), **kelvora.KEY_SESSION)) as app:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
            kelvora.press(kelvora.START_KEYS)
            text = kelvora.close_box(app.title)
            self.assertIn(kelvora.winpath(pictures), text, "the box names the folder")
            self.assertEqual(self.files(), ["Pictures"])
            # The first image was not written, so nothing is moved; the later images
            # take their numbers beside the folder.
            for image in range(2, 4):
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_written(self.path(f"Pictures000{image}"), app.title)
            self.assertTrue(kelvora.wizard_exists(), "the session goes on")
            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()
            self.assertTrue(app.running())
        self.assertEqual(self.files(), ["Pictures", "Pictures0002", "Pictures0003"])
        self.assertEqual(os.listdir(pictures), ["holiday.txt"])
        with open(os.path.join(pictures, "holiday.txt"), "rb") as f:
            self.assertEqual(f.read(), b"the user's own file")
        for leaf in ("Pictures0002", "Pictures0003"):
            with open(self.path(leaf), "rb") as f:
                self.assertEqual(f.read(2), b"BM", leaf)

    def test_start_keys_while_the_box_is_up_start_nothing_and_the_stop_key_ends_after_it(self):
        shot = os.path.join(self.path("missing"), "shot.bmp")
        with kelvora.Kelvora(self.preset(kelvora.winpath(shot), **kelvora.KEY_SESSION)) as app, \
                kelvora.Bells() as bells:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
            kelvora.press(kelvora.START_KEYS)
            self.assertEqual(len(boxes_now(app)), 1)
            # The box has the keyboard: three more presses, then Enter answers the box.
            # Requests come before the keys that follow them, so a press that started a
            # capture would have put its own box in front for Enter to close. Each press
            # is dropped, and answered with the warning sound.
            for _ in range(3):
                kelvora.press(kelvora.START_KEYS)
            bells.wait_for(3, "a warning sound for each press while the box is up")
            kelvora.key("Return")
            kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 10,
                               "no box left once Enter has answered the one box "
                               f"(boxes: {kelvora.message_boxes(app.title)})")
            self.assertTrue(kelvora.wizard_exists(), "the session goes on after the box")

            # The next press captures: its image cannot be written either. The stop key
            # pressed while that box is up, and a start key after it, end the session
            # once Enter has answered the box, with no capture more.
            kelvora.press(kelvora.START_KEYS)
            self.assertEqual(len(boxes_now(app)), 1)
            kelvora.press(kelvora.STOP_KEYS)
            kelvora.press(kelvora.START_KEYS)
            bells.wait_for(4, "a warning sound for the press after the stop key")
            kelvora.key("Return")
            app.wait_session_back()
            self.assertEqual(bells.count(), 4, "a sound beside the dropped presses")
            self.assertEqual(kelvora.message_boxes(app.title), [], "the press after the stop key took a capture")
            self.assertTrue(app.running())
        self.assertEqual(self.files(), [])

    def test_no_pick_starts_under_the_box_and_its_OK_gets_the_click(self):
        form = kelvora.start_wintool("form", 120)
        self.addCleanup(kelvora.stop_wintool, form, kelvora.FORM_TITLE)
        _, _, form_rect = kelvora.find_window(kelvora.FORM_TITLE)
        on_form = (form_rect[2] - 30, form_rect[3] - 30)
        shot = os.path.join(self.path("missing"), "shot.bmp")
        registry = self.preset(kelvora.winpath(shot), lastWhatSelection=CONTROL, hide=1, **kelvora.KEY_SESSION)
        with kelvora.Kelvora(registry) as app:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
            kelvora.wait_until(key_page_shown, 10, "the key trigger's page")
            for pick in (1, 2):
                # A pick of the form, whose image cannot be written.
                kelvora.move_to(*on_form)
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_until(lambda: not key_page_shown(), 5, f"the control source's page: pick {pick}")
                kelvora.move_to(on_form[0] + 3, on_form[1] + 3)
                kelvora.xdo("click", 1)
                box = boxes_now(app)
                self.assertEqual(len(box), 1)

                # The start key while the box is up, then a click on the box's OK button.
                ok = next(c.rect for c in kelvora.children(box[0]) if c.id == IDOK and c.cls == "Button")
                kelvora.move_to((ok[0] + ok[2]) // 2, (ok[1] + ok[3]) // 2)
                kelvora.press(kelvora.START_KEYS)
                kelvora.xdo("click", 1)
                kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 10,
                                   "the box closed by the click on its OK button "
                                   f"(boxes: {kelvora.message_boxes(app.title)})")
                # No pick holds the mouse: a click reaches the form.
                kelvora.click_control(kelvora.FORM_TITLE, FORM_BUTTON)
                kelvora.wait_until(lambda: kelvora.control_text(kelvora.FORM_TITLE, FORM_BUTTON) == f"clicked {pick}",
                                   5, f"click {pick} on the form's button")
                self.assertEqual(kelvora.message_boxes(app.title), [], "the click on the form took a capture")
            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()
            self.assertEqual(kelvora.message_boxes(app.title), [])
        self.assertEqual(self.files(), [])

    def test_second_start_brings_the_captures_box_to_the_front(self):
        # A key session, with the main dialog hidden or shown, whose folder is gone when
        # the start key is pressed; the user clicks another program while the capture's
        # box is up, then starts the program again to find it.
        for hide in (1, 0):
            with self.subTest(hide=hide):
                folder = self.path(f"hide{hide}")
                os.mkdir(folder)
                shot = os.path.join(folder, "shot.bmp")
                registry = self.preset(kelvora.winpath(shot), hide=hide, **kelvora.KEY_SESSION)
                with kelvora.Pattern(*PATTERN_AT) as pattern, kelvora.Kelvora(registry) as app:
                    app.click(IDOK)
                    kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
                    kelvora.wait_until(key_page_shown, 10, "the key trigger's page")
                    os.rmdir(folder)
                    kelvora.press(kelvora.START_KEYS)
                    up = kelvora.wait_until(lambda: box_windows(app), 10, "the capture's box")
                    self.assertEqual(len(up), 1, f"boxes: {[w.title for w in up]}")
                    box = up[0]
                    self.assertIn("Path not found.", "\n".join(kelvora.box_texts(box.title)))

                    kelvora.move_to(pattern.x + 8, pattern.y + pattern.h - 8)
                    kelvora.click_at(pattern.x + 4, pattern.y + pattern.h - 4)
                    kelvora.wait_until(lambda: kelvora.foreground()[2] == PATTERN_TITLE, 5, "the other program in front")
                    # Keys reach a window that Wine brings to the front only once its thread has
                    # taken a message since the click elsewhere (see the README): the pointer
                    # moves onto the box, and stays there.
                    left, top, right, _ = box.rect
                    kelvora.move_to((left + right) // 2, top + 8)
                    self.assertEqual(app.second_start_ends(), 0)
                    front = kelvora.foreground()
                    # Return answers the box with its OK button.
                    kelvora.key("Return")
                    try:
                        kelvora.wait_until(lambda: not box_windows(app), 5, "the box answered")
                        answered = True
                    except AssertionError:
                        answered = False
                    self.assertTrue(answered, f"Return did not answer the box; {front} was in front")
                    self.assertEqual(front[0], box.hwnd, "the box in front")

                    # The user goes back to the other program (the pointer inside it first: see
                    # the README's limits of the test bed), and the session goes on: once the
                    # folder is back, the next start key writes the session's second image.
                    kelvora.move_to(pattern.x + 12, pattern.y + pattern.h - 12)
                    kelvora.click_at(pattern.x + 4, pattern.y + pattern.h - 4)
                    kelvora.wait_until(lambda: kelvora.foreground()[2] == PATTERN_TITLE, 5, "the other program in front")
                    os.mkdir(folder)
                    shot = os.path.join(folder, "shot0002.bmp")
                    kelvora.press(kelvora.START_KEYS)
                    kelvora.wait_written(shot, app.title)
                    with Image.open(shot) as image:
                        self.assertEqual(image.format, "BMP")
                        self.assertEqual(pattern.mismatches(image.convert("RGB")), [])
                    kelvora.press(kelvora.STOP_KEYS)
                    app.wait_session_back()
                    self.assertEqual(box_windows(app), [])
                self.assertEqual(os.listdir(folder), ["shot0002.bmp"])


if __name__ == "__main__":
    kelvora.main()
