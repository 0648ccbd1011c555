"""File names typed into the real kvor.exe's name box or chosen in its Save As dialog with
real input. Letters outside the ANSI code page (1252 here) are refused with one box that
names them, nothing is written under a changed name and nothing is stored; a name the
code page holds is taken exactly as it stands. Names that would save nothing, or save
somewhere else (a device, a folder, a stream, blanks), are refused at Capture with one
box and no session. A forward slash separates folders, and trailing dots and spaces are
dropped as the system drops them, also in the numbered names of a key session. Names up
to the system's longest and names relative to another drive's current folder are written;
a key session whose numbered names would be longer than that is refused at Capture."""
import os
import shutil
import tempfile

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, BITMAP, GIF, IMMEDIATE, JPEG, PNG, WHOLE_SCREEN

IDOK = 1
FILE_NAME = 1018
BROWSE = 1022
HOW = 1004

# A typed or chosen name, and the letters of it that code page 1252 lacks ("ó" it has).
OUTSIDE_THE_CODE_PAGE = [
    ("Łódź Gdańsk.bmp", "Łźń"),
    # The system's best fit makes it "shot.bmp", a file that exists below.
    ("ｓｈｏｔ．ｂｍｐ", "ｓｈｏｔ．ｂｍｐ"),
    ("Снимок.bmp", "Снимок"),
]


# Names that save nothing or save elsewhere: the output page, the name as typed (the
# scratch folder is "{out}"), and what the one box must say besides the name itself;
# None: the box of an empty name, which does not repeat the name.
ENTER_A_NAME = "Please enter a file name!"
REFUSED_AT_CAPTURE = [
    (PNG, r"{out}\nul.png", "device"),
    (GIF, r"{out}\aux.gif", "device"),
    (JPEG, r"{out}\COM1.jpg", "device"),
    (BITMAP, r"{out}\CON.bmp", "device"),
    (ANIMATED_GIF, r"{out}\prn.gif", "device"),
    (BITMAP, "{out}\\", "folder"),
    (GIF, "{out}/", "folder"),
    (BITMAP, "   ", None),
    (PNG, r"{out}\   ", None),
    (ANIMATED_GIF, "  ", None),
    (BITMAP, r"{out}\shot.bmp:thumb", "stream"),
    (PNG, r"{out}\COM¹.png", "device"),
    (GIF, r"{out}\lpt³", "device"),
    (JPEG, r"{out}\CONIN$", "device"),
    (ANIMATED_GIF, r"{out}\CONOUT$.gif", "device"),
]

# Key sessions of two images: the name as typed, the folder made first, the file the
# first image makes, and the files the two images leave.
NUMBERED = [
    (r"{out}\my.pics/shot", "my.pics", "my.pics/shot", ["my.pics/shot0001", "my.pics/shot0002"]),
    (r"{out}\shot.bmp.", None, "shot.bmp", ["shot0001.bmp", "shot0002.bmp"]),
]
# Clear of the main dialog, which opens at the top left.
PATTERN_AT = (600, 100, 256, 128)


class FileNames(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.preset = {"lastWhatSelection": WHOLE_SCREEN, "lastHowSelection": IMMEDIATE,
                       "lastToSelection": BITMAP, "fileName": kelvora.winpath(self.path("before.bmp")), "delay": 100}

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
        kelvora.save_as(typed)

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

    def test_names_that_save_nothing_or_elsewhere_are_refused_at_capture(self):
        # One start of the program for the cases of each output page.
        for output in dict.fromkeys(case[0] for case in REFUSED_AT_CAPTURE):
            self.fresh_folder()
            self.preset["lastToSelection"] = output
            with kelvora.Kelvora(self.preset) as app:
                for typed, problem in ((t, p) for o, t, p in REFUSED_AT_CAPTURE if o == output):
                    typed = typed.format(out=kelvora.winpath(self.out))
                    with self.subTest(output=output, typed=typed):
                        app.type_text(FILE_NAME, typed)
                        app.click(IDOK)
                        self.wait_for_an_answer(app, self.session_wrote_or_stored)
                        self.assert_nothing_written_or_stored()
                        self.assertEqual(kelvora.message_boxes(app.title), ["Error"], "one box")
                        text = "\n".join(kelvora.box_wide_texts("Error"))
                        if problem is None:
                            self.assertIn(ENTER_A_NAME, text)
                        else:
                            self.assertIn(f'"{typed}"', text, "the box names the name")
                            self.assertIn(problem, text, "the box names the problem")
                        kelvora.wintool("close", "Error")
                        kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 5, "the box closed")
                        self.assertEqual(app.wide_text(FILE_NAME), typed, "the name field keeps the typed name")

    def test_key_session_numbers_names_split_as_the_system_splits_them(self):
        for typed, folder, first, leaves in NUMBERED:
            typed = typed.format(out=kelvora.winpath(self.out))
            with self.subTest(typed=typed):
                shutil.rmtree(self.out)
                os.mkdir(self.out)
                if folder:
                    os.mkdir(self.path(folder))
                self.key_session_of_two_images(typed, first, leaves)

    def test_key_session_writes_the_longest_names_the_system_takes(self):
        # "...\a.bmp" of 255 characters, whose numbered names have 259 (MAX_PATH - 1).
        out = kelvora.winpath(self.out)
        folder = "f" * (255 - len(out) - len("\\\\") - len("a.bmp"))
        os.mkdir(self.path(folder))
        typed = f"{out}\\{folder}\\a.bmp"
        self.assertEqual(len(typed), 255)
        self.key_session_of_two_images(typed, f"{folder}/a.bmp", [f"{folder}/a0001.bmp", f"{folder}/a0002.bmp"])

    def test_key_session_whose_numbered_names_would_be_too_long_is_refused_at_capture(self):
        # "...\a.bmp" of 256 and 259 characters: its numbered names would have 260 and 263,
        # more than the system takes. The key session is refused with one box that says
        # so; the same name for a single image is written.
        out = kelvora.winpath(self.out)
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": BITMAP, "mouse": 0, "hide": 0,
                    **kelvora.KEY_SESSION}
        for length in (256, 259):
            with self.subTest(length=length):
                shutil.rmtree(self.out)
                os.mkdir(self.out)
                folder = "f" * (length - len(out) - len("\\\\") - len("a.bmp"))
                os.mkdir(self.path(folder))
                typed = f"{out}\\{folder}\\a.bmp"
                self.assertEqual(len(typed), length)
                with kelvora.Kelvora(registry) as app:
                    app.select_combo(HOW, IMMEDIATE)
                    app.type_text(FILE_NAME, typed)
                    app.select_combo(HOW, kelvora.ON_KEY)
                    app.click(IDOK)
                    kelvora.wait_until(lambda: kelvora.message_boxes(app.title) or kelvora.wizard_exists(), 10,
                                       "a box or the session")
                    self.assertFalse(kelvora.wizard_exists(), "no session starts")
                    self.assertEqual(kelvora.message_boxes(app.title), ["Error"], "one box")
                    text = "\n".join(kelvora.box_wide_texts("Error"))
                    self.assertIn(f'"{typed}"', text, "the box names the name")
                    self.assertIn("too long", text, "the box names the problem")
                    kelvora.wintool("close", "Error")
                    kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 5, "the box closed")
                    self.assertEqual(self.written(), [], "nothing written")
                    self.assertIsNone(kelvora.reg_get("fileName"), "nothing stored")

                    app.select_combo(HOW, IMMEDIATE)
                    app.click(IDOK)
                    kelvora.wait_written(self.path(f"{folder}/a.bmp"), app.title)
                    app.wait_session_back()
                    self.assertEqual(kelvora.message_boxes(app.title), [])
                    self.assertEqual(self.written(), [f"{folder}/a.bmp"])

    def test_name_relative_to_another_drives_current_folder_is_written_on_that_drive(self):
        # The scratch folder on another volume (a tmpfs) as the root of a drive of its
        # own, whose current folder is its root; the program's folder stays in /tmp.
        self.out = tempfile.mkdtemp(prefix="kelvora-volume-", dir="/dev/shm")
        self.addCleanup(shutil.rmtree, self.out, True)
        self.assertNotEqual(os.stat(self.out).st_dev, os.stat(tempfile.gettempdir()).st_dev, "another volume")
        with kelvora.Drive(self.out) as drive:
            self.key_session_of_two_images(drive.letter + "shot.bmp", "shot.bmp", ["shot0001.bmp", "shot0002.bmp"])

    def key_session_of_two_images(self, typed, first, leaves):
        """The name typed (the settings keep no name of more than 200 bytes) while the
        key trigger's page, which has a control of the same number as the name field,
        is put aside."""
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": BITMAP, "mouse": 0, "hide": 0,
                    **kelvora.KEY_SESSION}
        with kelvora.Pattern(*PATTERN_AT) as pattern, kelvora.Kelvora(registry) as app:
            app.select_combo(HOW, IMMEDIATE)
            app.type_text(FILE_NAME, typed)
            app.select_combo(HOW, kelvora.ON_KEY)
            self.capture_two_images(app, typed, first, leaves, pattern)

    def capture_two_images(self, app, typed, first, leaves, pattern):
        """Capture, two start keys, the stop key: the two images under their numbered names."""
        app.click(IDOK)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
        kelvora.press(kelvora.START_KEYS)
        kelvora.wait_written(self.path(first), app.title)
        kelvora.press(kelvora.START_KEYS)
        kelvora.wait_written(self.path(leaves[1]), app.title)
        kelvora.wait_until(lambda: self.written() == leaves, 5, f"only {leaves}")
        kelvora.press(kelvora.STOP_KEYS)
        app.wait_session_back()
        self.assertEqual(kelvora.message_boxes(app.title), [])
        self.assertEqual(self.written(), leaves)
        self.assertEqual(kelvora.reg_get("fileName"), typed, "the name is stored as entered")
        size = kelvora.screenshot().size
        for leaf in leaves:
            with Image.open(self.path(leaf)) as image:
                image.load()
                self.assertEqual((image.format, image.size), ("BMP", size), leaf)
                self.assertEqual(pattern.mismatches(image.convert("RGB")), [], leaf)

    def written(self):
        """The files under the scratch folder, as paths relative to it."""
        found = []
        for root, _, leaves in os.walk(self.out):
            found += [os.path.relpath(os.path.join(root, leaf), self.out) for leaf in leaves]
        return sorted(found)


if __name__ == "__main__":
    kelvora.main()
