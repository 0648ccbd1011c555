"""Captures that cannot be written, with the real kvor.exe under Wine and real input:
a file that another program holds open gets a stop box naming it and stays as it
was, and the next capture still works; a file name that names an existing folder
never moves or touches that folder, however many images the session takes: the later
images are written under their numbers beside it."""
import os

import kelvora
from kelvora import BITMAP, IMMEDIATE, WHOLE_SCREEN

IDOK = 1
FILE_NAME = 1018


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


if __name__ == "__main__":
    kelvora.main()
