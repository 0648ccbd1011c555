"""File names with letters outside the ANSI code page (1252 here), typed into the real
kvor.exe's name box or chosen in its Save As dialog with real input: each is refused with
one box that names the letters, nothing is written under a changed name and nothing is
stored; a name the code page holds is taken exactly as it stands."""
import os

from PIL import Image

import kelvora
from kelvora import BITMAP, IMMEDIATE, WHOLE_SCREEN

IDOK = 1
FILE_NAME = 1018
BROWSE = 1022
SAVE_AS = "Save As"
SAVE_AS_NAME = 0x47C  # the name box (cmb13) of the system's Save As dialog

# A typed or chosen name, and the letters of it that code page 1252 lacks ("ó" it has).
OUTSIDE_THE_CODE_PAGE = [
    ("Łódź Gdańsk.bmp", "Łźń"),
    # The system's best fit makes it "shot.bmp", a file that exists below.
    ("ｓｈｏｔ．ｂｍｐ", "ｓｈｏｔ．ｂｍｐ"),
    ("Снимок.bmp", "Снимок"),
]


def dialog_name():
    return kelvora.control_wide_text(SAVE_AS, SAVE_AS_NAME)


class FileNames(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.preset = {"lastWhatSelection": WHOLE_SCREEN, "lastHowSelection": IMMEDIATE,
                       "lastToSelection": BITMAP, "fileName": kelvora.winpath(self.path("before.bmp"))}

    def fresh_folder(self):
        """Only an earlier file, named as the full-width name's best fit."""
        for leaf in self.files():
            os.remove(self.path(leaf))
        with open(self.path("shot.bmp"), "wb") as f:
            f.write(b"an earlier file")

    def earlier_file(self):
        with open(self.path("shot.bmp"), "rb") as f:
            return f.read()

    def wait_for_an_answer(self, app, changed):
        """Until a box is up or something changed: the program answers one way or the other."""
        kelvora.wait_until(lambda: kelvora.message_boxes(app.title) or changed(), 10, "a box or a change")

    def session_wrote_or_stored(self):
        return (self.files() != ["shot.bmp"] or self.earlier_file() != b"an earlier file"
                or kelvora.reg_values() != self.preset)

    def assert_nothing_written_or_stored(self):
        self.assertEqual(self.files(), ["shot.bmp"])
        self.assertEqual(self.earlier_file(), b"an earlier file")
        # "mouse" and "hide" too are stored only when a session starts.
        self.assertEqual(kelvora.reg_values(), self.preset)
        self.assertFalse(kelvora.wizard_exists(), "no session starts")

    def assert_one_refusal_box(self, app, outside):
        """The one box up names every letter that cannot be used; closes it."""
        self.assertEqual(kelvora.message_boxes(app.title), ["Error"])
        text = "\n".join(kelvora.box_wide_texts("Error"))
        for letter in outside:
            self.assertIn(letter, text, f"the box names {letter!r}")
        kelvora.wintool("close", "Error")
        kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 5, "the box closed")

    def capture_plain_name(self, app, leaf):
        """A name inside the code page, typed after the refusals, is used as it stands."""
        name = kelvora.winpath(self.path(leaf))
        app.type_text(FILE_NAME, name)
        app.click(IDOK)
        kelvora.wait_file(self.path(leaf))
        app.wait_session_back()
        self.assertEqual(kelvora.message_boxes(app.title), [])
        self.assertEqual(kelvora.reg_get("fileName"), name)
        with Image.open(self.path(leaf)) as image:
            self.assertEqual(image.format, "BMP")
        self.assertEqual(self.files(), sorted(["shot.bmp", leaf]))

    def test_typed_name_outside_the_code_page_is_refused_at_capture(self):
        for leaf, outside in OUTSIDE_THE_CODE_PAGE:
            with self.subTest(leaf):
                self.fresh_folder()
                with kelvora.Kelvora(self.preset) as app:
                    typed = kelvora.winpath(self.path(leaf))
                    # type_text waits until the edit holds the typed text in Unicode.
                    app.type_text(FILE_NAME, typed)
                    app.click(IDOK)
                    self.wait_for_an_answer(app, self.session_wrote_or_stored)
                    self.assert_nothing_written_or_stored()
                    self.assert_one_refusal_box(app, outside)
                    self.assertEqual(app.wide_text(FILE_NAME), typed, "the name field keeps the typed name")
                    self.capture_plain_name(app, "plain.bmp")

    def choose_in_save_as(self, app, typed):
        """Browse, the name typed into the Save As dialog with real keys, Return."""
        app.click(BROWSE)
        _, _, rect = kelvora.find_window(SAVE_AS)
        # Keys go to the Wine window under the pointer.
        kelvora.move_to((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
        kelvora.wait_until(lambda: kelvora.foreground()[2] == SAVE_AS, 5, "the Save As dialog in front")
        kelvora.key("ctrl+a", "BackSpace")
        kelvora.wait_until(lambda: dialog_name() == "", 5, "the dialog's name box empty")
        kelvora.type_keys(typed, dialog_name, "the name in the Save As dialog")
        kelvora.key("Return")
        kelvora.wintool("gone", SAVE_AS, 10000)

    def test_name_chosen_outside_the_code_page_is_refused_and_the_field_kept(self):
        leaf, outside = OUTSIDE_THE_CODE_PAGE[0]
        self.fresh_folder()
        with kelvora.Kelvora(self.preset) as app:
            self.choose_in_save_as(app, kelvora.winpath(self.path(leaf)))
            self.wait_for_an_answer(app, lambda: app.wide_text(FILE_NAME) != self.preset["fileName"])
            self.assertEqual(app.wide_text(FILE_NAME), self.preset["fileName"], "the name field is kept")
            self.assert_one_refusal_box(app, outside)
            self.assert_nothing_written_or_stored()

            # A chosen name with letters the code page has is taken exactly.
            chosen = kelvora.winpath(self.path("café.bmp"))
            self.choose_in_save_as(app, chosen)
            kelvora.wait_until(lambda: app.wide_text(FILE_NAME) == chosen, 5, "the chosen name in the field")
            self.assertEqual(kelvora.message_boxes(app.title), [])
            app.click(IDOK)
            kelvora.wait_file(self.path("café.bmp"))
            app.wait_session_back()
            self.assertEqual(self.files(), ["café.bmp", "shot.bmp"])
            self.assertEqual(kelvora.reg_get("fileName"), chosen)


if __name__ == "__main__":
    kelvora.main()
