"""Captures into a folder that another program looks at, with the real kvor.exe under
Wine and real key presses: virus scanners, sync clients and indexers open each new file
of a folder for a moment (sharing reading only, the instant they can, the writer's
temporary file too). Every capture of a key session is still written, as .bmp, JPEG,
PNG and animated GIF, and an immediate capture over the user's picture, with no box and
no temporary file left beside it, and reads back as the screen showed it."""
import collections
import io
import os

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, BITMAP, IMMEDIATE, JPEG, PNG, WHOLE_SCREEN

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


# Files held longer than the writer waits for a held file, and far longer.
HOLDS_MS = (1200, 3000)

# A capture into `name` (a key session of `presses` captures, or one immediate capture
# over the user's picture at `name`) and the files it leaves, each with `frames` frames.
Capture = collections.namedtuple("Capture", "what output name presses files frames")
CAPTURES = [
    Capture("BMP key session", BITMAP, "shot.bmp", ["shot.bmp", "shot0002.bmp", "shot0003.bmp"],
            ["shot0001.bmp", "shot0002.bmp", "shot0003.bmp"], 1),
    Capture("JPEG key session", JPEG, "shot.jpg", ["shot.jpg", "shot0002.jpg", "shot0003.jpg"],
            ["shot0001.jpg", "shot0002.jpg", "shot0003.jpg"], 1),
    Capture("PNG key session", PNG, "shot.png", ["shot.png", "shot0002.png", "shot0003.png"],
            ["shot0001.png", "shot0002.png", "shot0003.png"], 1),
    Capture("immediate PNG over the user's picture", PNG, "shot.png", [], ["shot.png"], 1),
    Capture("animated GIF key session", ANIMATED_GIF, "anim.gif", [], ["anim.gif"], 3),
]


def jpeg_error(pattern, image):
    """Mean error per sample of image over the pattern, and that of Pillow's own
    quality-75 JPEG of the pattern alone."""
    expected = Image.new("RGB", (pattern.w, pattern.h))
    expected.putdata([pattern.expected(px, py) for py in range(pattern.h) for px in range(pattern.w)])
    buffer = io.BytesIO()
    expected.save(buffer, "JPEG", quality=75)
    reference = Image.open(io.BytesIO(buffer.getvalue())).convert("RGB")
    got = image.crop((pattern.x, pattern.y, pattern.x + pattern.w, pattern.y + pattern.h))

    def mean(a):
        return sum(abs(x - y) for p, q in zip(a.getdata(), expected.getdata()) for x, y in zip(p, q)) / (
            pattern.w * pattern.h * 3)
    return mean(got), mean(reference)


class ScannedFolder(kelvora.ScratchFolder):
    def preset(self, path, output, immediate=False):
        """A whole-screen key session (start SHIFT+F5, stop CTRL+F7) into path, or an
        immediate capture."""
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": output, "delay": 20, "mouse": 0,
                    "hide": 0, "fileName": kelvora.winpath(path), **kelvora.KEY_SESSION}
        if immediate:
            registry["lastHowSelection"] = IMMEDIATE
        return registry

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
                if image.format == "JPEG":
                    got, reference = jpeg_error(pattern, image.convert("RGB"))
                    self.assertLessEqual(got, 2 * reference + 1, path)
                else:
                    self.assertEqual(pattern.mismatches(image.convert("RGB")), [], f"{path}, frame {index}")

    def capture(self, app, scanner, capture, at):
        """Takes the capture; after each file the scanner has held it and let it go, so
        that it is free to look at the next one from its very start."""
        if capture.output == ANIMATED_GIF:
            self.start_session(app)
            page = kelvora.wait_until(kelvora.key_page_button, 10, "the key trigger's page")
            for n in range(1, capture.frames + 1):
                kelvora.press(kelvora.START_KEYS)
                page = kelvora.wait_until(lambda: kelvora.replaced_key_page(page), 10,
                                          f"the page that capture {n} brings")
            self.stop_session(app, writes=at(capture.name))
        elif capture.presses:
            self.start_session(app)
            for leaf in capture.presses:
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_written(at(leaf), app.title)
                scanner.wait_let_go(leaf)
            self.stop_session(app)
        else:
            before = os.stat(at(capture.name)).st_mtime_ns
            app.click(IDOK)
            kelvora.wait_until(lambda: kelvora.message_boxes(app.title) or os.stat(at(capture.name)).st_mtime_ns != before,
                               15, "the new picture or a box")
            kelvora.wait_written(at(capture.name), app.title)
            app.wait_session_back()
            self.assertEqual(kelvora.message_boxes(app.title), [], "no box")

    def test_capture_is_written_while_a_scanner_holds_each_new_file(self):
        for hold_ms in HOLDS_MS:
            for capture in CAPTURES:
                with self.subTest(capture.what, hold_ms=hold_ms):
                    folder = self.path(f"{capture.what}, {hold_ms} ms".replace(" ", "_").replace("'", ""))
                    os.mkdir(folder)
                    at = lambda leaf: os.path.join(folder, leaf)  # noqa: E731
                    if not capture.presses and capture.output != ANIMATED_GIF:
                        with open(at(capture.name), "wb") as f:
                            f.write(b"the user's picture")
                    with kelvora.Pattern(*PATTERN_AT) as pattern:
                        with kelvora.FileScanner(folder, hold_ms) as scanner, \
                                kelvora.Kelvora(self.preset(at(capture.name), capture.output,
                                                            immediate=not capture.presses and
                                                            capture.output != ANIMATED_GIF)) as app:
                            self.capture(app, scanner, capture, at)
                        held = scanner.held()
                        self.assertEqual(sorted(os.listdir(folder)), capture.files,
                                         "every capture, and no temporary file")
                        self.assertIn(capture.files[-1], held, "the scanner held the captures")
                        for leaf in capture.files:
                            self.assert_frames_show(pattern, at(leaf), capture.frames)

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
