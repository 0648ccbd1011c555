"""Captures into a folder that another program looks at, with the real kvor.exe under
Wine and real key presses: virus scanners, sync clients and indexers open each new file
of a folder for a moment (here for 100 ms, sharing reading only, as soon as they can).
Every capture of a key session is still written, as .bmp, PNG and animated GIF, with no
box and no temporary file left beside it, and reads back as the screen showed it."""
import collections
import os

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, BITMAP, PNG, WHOLE_SCREEN

IDOK = 1
# Right of and below the main dialog, which opens at the desktop's top-left corner.
PATTERN_AT = (608, 560, 256, 128)

# A key session of `presses` captures into `name`, and the files it leaves.
Session = collections.namedtuple("Session", "output name presses files")
SESSIONS = [
    Session(BITMAP, "shot.bmp", ["shot.bmp", "shot0002.bmp", "shot0003.bmp", "shot0004.bmp"],
            ["shot0001.bmp", "shot0002.bmp", "shot0003.bmp", "shot0004.bmp"]),
    Session(PNG, "shot.png", ["shot.png", "shot0002.png", "shot0003.png"],
            ["shot0001.png", "shot0002.png", "shot0003.png"]),
]


class ScannedFolder(kelvora.ScratchFolder):
    def preset(self, path, output):
        """A whole-screen key session (start SHIFT+F5, stop CTRL+F7) into path."""
        return {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": output, "delay": 20, "mouse": 0, "hide": 0,
                "fileName": kelvora.winpath(path), **kelvora.KEY_SESSION}

    def start_session(self, app):
        app.click(IDOK)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")

    def stop_session(self, app, writes=None):
        """The stop key; it must write the file `writes`, if given, and show no box."""
        kelvora.press(kelvora.STOP_KEYS)
        if writes:
            kelvora.wait_written(writes, app.title)
        app.wait_session_back()
        self.assertEqual(kelvora.message_boxes(app.title), [], "no box")

    def assert_frames_show(self, pattern, path, frames):
        with Image.open(path) as image:
            self.assertEqual(getattr(image, "n_frames", 1), frames, path)
            for index in range(frames):
                image.seek(index)
                self.assertEqual(pattern.mismatches(image.convert("RGB")), [], f"{path}, frame {index}")

    def test_every_capture_is_written_beside_a_scanner(self):
        for session in SESSIONS:
            with self.subTest(session.name):
                folder = self.path(session.name.replace(".", "_"))
                os.mkdir(folder)
                at = lambda leaf: os.path.join(folder, leaf)  # noqa: E731
                with kelvora.Pattern(*PATTERN_AT) as pattern:
                    with kelvora.FileScanner(folder) as scanner, \
                            kelvora.Kelvora(self.preset(at(session.name), session.output)) as app:
                        self.start_session(app)
                        for leaf in session.presses:
                            kelvora.press(kelvora.START_KEYS)
                            kelvora.wait_written(at(leaf), app.title)
                        self.stop_session(app)
                    self.assertEqual(sorted(os.listdir(folder)), session.files, "every capture, and nothing else")
                    held = scanner.held()
                    self.assertTrue(set(session.files) & set(held), f"the scanner held the captures ({held})")
                    for leaf in session.files:
                        self.assert_frames_show(pattern, at(leaf), 1)

    def test_animation_is_written_beside_a_scanner(self):
        path = self.path("anim.gif")
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.FileScanner(self.out) as scanner, kelvora.Kelvora(self.preset(path, ANIMATED_GIF)) as app:
                self.start_session(app)
                page = kelvora.wait_until(kelvora.key_page_button, 10, "the key trigger's page")
                for n in range(1, 4):
                    kelvora.press(kelvora.START_KEYS)
                    page = kelvora.wait_until(lambda: kelvora.replaced_key_page(page), 10,
                                              f"the page that capture {n} brings")
                self.stop_session(app, writes=path)
            self.assertEqual(self.files(), ["anim.gif"], "the animation, and nothing else")
            self.assertIn("anim.gif", scanner.held(), "the scanner held the animation")
            self.assert_frames_show(pattern, path, 3)


if __name__ == "__main__":
    kelvora.main()
