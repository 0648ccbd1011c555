"""The bitmap and clipboard outputs with the real kvor.exe under Wine: .bmp files
read back by Pillow and compared with the screen pixel for pixel, the refused empty
file name, a folder that does not exist, numbered files of a key session and an
earlier session's numbered file kept, and the clipboard as other programs (Windows
and X) see it, also with another program that keeps reading it."""
import contextlib
import os
import shutil
import subprocess

from PIL import Image, ImageChops

import kelvora
from kelvora import BITMAP, CLIPBOARD, IMMEDIATE, WHOLE_SCREEN

IDOK = 1
FILE_NAME = 1018
WM_CAPTURE_NOW, WM_STOP_SESSION = 0x469, 0x46A
CF_TEXT, CF_BITMAP, CF_DIB, CF_PALETTE, CF_OEMTEXT, CF_UNICODETEXT, CF_DIBV5 = 1, 2, 8, 9, 7, 13, 17
# Clear of the main dialog, which opens at the top left.
PATTERN_AT = (600, 100, 256, 128)


def outtool(*args, check=True):
    result = subprocess.CompletedProcess(args, *kelvora.run_tool("outtool.exe", *args, timeout=60))
    if check and result.returncode != 0:
        raise AssertionError(f"outtool {args} exited {result.returncode}: {result.stderr}")
    return result


@contextlib.contextmanager
def lasting_outtool(*args, ready):
    """A lasting outtool command (hold, reader) as another program beside the test; it
    has printed `ready` when the block starts and is ended by closing its stdin."""
    tool = os.path.join(kelvora.BIN, "outtool.exe")
    proc = subprocess.Popen([kelvora.WINE, tool, *map(str, args)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True)
    try:
        if proc.stdout.readline().strip() != ready:
            raise AssertionError(f"outtool {' '.join(map(str, args))} did not start")
        yield proc
    finally:
        proc.stdin.close()
        proc.wait(10)
        proc.stdout.close()


def post(app, message):
    outtool("post", app.title, hex(message))


def bmp_header(path):
    data = open(path, "rb").read(54)
    return {"type": data[:2], "size": int.from_bytes(data[2:6], "little"),
            "offbits": int.from_bytes(data[10:14], "little"), "bits": int.from_bytes(data[28:30], "little"),
            "compression": int.from_bytes(data[30:34], "little"), "file_size": os.path.getsize(path)}


class OutputsEndToEnd(kelvora.ScratchFolder):
    def preset(self, output, leaf, **values):
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastHowSelection": IMMEDIATE, "lastToSelection": output,
                    "mouse": 0, "hide": 0}
        if leaf is not None:
            registry["fileName"] = kelvora.winpath(self.path(leaf))
        registry.update(values)
        return registry

    def key_session(self, output, leaf):
        """A session that stays open until it is stopped (start SHIFT+F5, stop
        CTRL+F7); the tests drive it with the messages the hook would post."""
        return self.preset(output, leaf, **kelvora.KEY_SESSION)

    def assert_matches_screen(self, image, shot):
        self.assertEqual(image.size, shot.size)
        diff = ImageChops.difference(image.convert("RGB"), shot).getbbox()
        self.assertIsNone(diff, f"the image differs from the screen within {diff}")

    # Bitmap files

    def test_bitmap_file_is_the_screen_at_the_display_depth(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.preset(BITMAP, "shot.bmp")) as app:
                app.click(IDOK)
                kelvora.wait_file(self.path("shot.bmp"))
                app.wait_session_back()
                shot = kelvora.screenshot()
            image = Image.open(self.path("shot.bmp"))
            self.assertEqual(image.format, "BMP")
            header = bmp_header(self.path("shot.bmp"))
            # Xvfb's 24-bit screen is a 32-bit display to Wine.
            self.assertEqual((header["type"], header["bits"], header["compression"]), (b"BM", 32, 0))
            self.assertEqual(header["offbits"], 54)
            self.assertEqual(header["size"], header["file_size"])
            self.assertEqual(header["file_size"], 54 + 4 * shot.size[0] * shot.size[1])
            self.assertEqual(pattern.mismatches(image.convert("RGB")), [])
            self.assert_matches_screen(image, shot)
        self.assertEqual(self.files(), ["shot.bmp"])

    def test_empty_file_name_is_refused(self):
        with kelvora.Kelvora() as app:
            app.select_combo(1004, IMMEDIATE)
            app.select_combo(1005, BITMAP)
            self.assertEqual(app.text(FILE_NAME), "")
            app.click(IDOK)
            kelvora.wait_until(lambda: "Error" in kelvora.message_boxes(app.title), 10, "the error box")
            self.assertIn("Please enter a file name!", kelvora.box_texts("Error"))
            self.assertFalse(kelvora.wizard_exists(), "no session starts")
            self.assertTrue(kelvora.find_window(app.title)[1], "the main dialog stays visible")
            values = kelvora.reg_values()
            self.assertEqual(values.get("lastWhatSelection"), WHOLE_SCREEN)
            self.assertEqual(values.get("lastHowSelection"), IMMEDIATE)
            for name in ("lastToSelection", "fileName", "mouse", "hide"):
                self.assertNotIn(name, values)
            kelvora.key("Return")
            kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 5, "the box closed")
            self.assertTrue(app.running())

    def test_missing_folder_writes_nothing_and_the_next_session_works(self):
        with kelvora.Kelvora(self.preset(BITMAP, "no such folder/x.bmp")) as app:
            app.click(IDOK)
            box = kelvora.wait_until(lambda: kelvora.message_boxes(app.title), 10, "the stop box")[0]
            self.assertIn(kelvora.winpath(self.path("no such folder/x.bmp")), "\n".join(kelvora.box_texts(box)))
            kelvora.wintool("close", box)
            app.wait_session_back()
            self.assertEqual(kelvora.message_boxes(app.title), [], "one box for the one image")
            self.assertEqual(self.files(), [])
            self.assertTrue(app.running())
            app.type_text(FILE_NAME, kelvora.winpath(self.path("next.bmp")))
            app.click(IDOK)
            kelvora.wait_file(self.path("next.bmp"))
            app.wait_session_back()
        self.assertEqual(self.files(), ["next.bmp"])
        self.assertEqual(Image.open(self.path("next.bmp")).format, "BMP")

    def test_three_images_of_one_session_are_numbered(self):
        with kelvora.Kelvora(self.key_session(BITMAP, "base.bmp")) as app:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
            post(app, WM_CAPTURE_NOW)
            kelvora.wait_file(self.path("base.bmp"))
            for n in (2, 3):
                post(app, WM_CAPTURE_NOW)
                kelvora.wait_file(self.path(f"base000{n}.bmp"))
            post(app, WM_STOP_SESSION)
            app.wait_session_back()
            size = kelvora.screenshot().size
        self.assertEqual(self.files(), ["base0001.bmp", "base0002.bmp", "base0003.bmp"])
        for leaf in self.files():
            image = Image.open(self.path(leaf))
            self.assertEqual((image.format, image.size), ("BMP", size), leaf)
            image.load()

    def test_an_earlier_sessions_numbered_file_is_kept(self):
        with open(self.path("base0001.bmp"), "wb") as f:
            f.write(b"an earlier session's")
        with kelvora.Kelvora(self.key_session(BITMAP, "base.bmp")) as app:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
            post(app, WM_CAPTURE_NOW)
            kelvora.wait_written(self.path("base.bmp"), app.title)
            # The first file moves to the first free number, 0002; the second image
            # takes the next free one.
            post(app, WM_CAPTURE_NOW)
            kelvora.wait_written(self.path("base0003.bmp"), app.title)
            post(app, WM_STOP_SESSION)
            app.wait_session_back()
            self.assertEqual(kelvora.message_boxes(app.title), [])
        self.assertEqual(self.files(), ["base0001.bmp", "base0002.bmp", "base0003.bmp"])
        for leaf in ("base0002.bmp", "base0003.bmp"):
            with Image.open(self.path(leaf)) as image:
                self.assertEqual(image.format, "BMP", leaf)
                image.load()
        self.assertEqual(open(self.path("base0001.bmp"), "rb").read(), b"an earlier session's")

    def test_dib_files_at_every_depth_decode_to_the_screen(self):
        with kelvora.Pattern(0, 0, 64, 48) as pattern:
            outtool("dibfiles", kelvora.winpath(self.out))
        for bits in (1, 4, 8, 24, 32):
            path = self.path(f"dib{bits}.bmp")
            header = bmp_header(path)
            self.assertEqual((header["bits"], header["size"]), (bits, header["file_size"]), path)
            self.assertEqual(header["offbits"], 54 + (4 << bits if bits <= 8 else 0))
            with Image.open(path) as image:
                self.assertEqual(image.size, (64, 48))
                rgb = image.convert("RGB")
                if bits >= 4:
                    # Every colour of the pattern is one of the 16 standard colours.
                    self.assertEqual(pattern.mismatches(rgb, (0, 0)), [], f"{bits} bits")
                    continue
                for py in range(48):
                    for px in range(64):
                        want = pattern.expected(px, py)
                        if want in ((0, 0, 0), (255, 255, 255)):
                            self.assertEqual(rgb.getpixel((px, py)), want, f"1 bit at {px},{py}")

    # The clipboard

    def clipboard_capture(self, app):
        app.click(IDOK)
        app.wait_session_back()

    def test_clipboard_replaces_text_with_the_image(self):
        outtool("settext", "before the capture")
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.preset(CLIPBOARD, None)) as app:
                self.clipboard_capture(app)
                shot = kelvora.screenshot()
                self.assertEqual(kelvora.reg_get("lastToSelection"), CLIPBOARD)
            formats = set(kelvora.clipboard_formats())
            self.assertTrue({CF_DIB, CF_BITMAP, CF_PALETTE} <= formats, formats)
            self.assertEqual(formats - {CF_DIB, CF_BITMAP, CF_PALETTE, CF_DIBV5}, set(),
                             "nothing but the image formats and what the system derives")
            self.assertEqual(outtool("gettext", check=False).returncode, 2, "the text is gone")
            # A second program reads CF_DIB.
            dib = kelvora.clipboard_dib(self.path("clip.bmp"))
            header = bmp_header(dib)
            self.assertEqual((header["bits"], header["compression"], header["offbits"]), (24, 0, 54))
            image = Image.open(dib)
            self.assertEqual(pattern.mismatches(image.convert("RGB")), [])
            self.assert_matches_screen(image, shot)

    def test_clipboard_held_open_elsewhere_is_left_alone(self):
        outtool("settext", "kept")
        with lasting_outtool("hold", ready="held"):
            with kelvora.Kelvora(self.preset(CLIPBOARD, None)) as app:
                app.click(IDOK)
                box = kelvora.wait_until(lambda: kelvora.message_boxes(app.title), 10, "the stop box")[0]
                self.assertIn("clipboard", "\n".join(kelvora.box_texts(box)))
                kelvora.wintool("close", box)
                app.wait_session_back()
                self.assertEqual(kelvora.message_boxes(app.title), [], "one box for the one image")
                self.assertTrue(app.running())
        self.assertEqual(outtool("gettext").stdout.strip(), "kept")
        formats = set(kelvora.clipboard_formats()) - {CF_OEMTEXT, CF_UNICODETEXT, 16}
        self.assertEqual(formats, {CF_TEXT})

    def test_every_press_reaches_the_clipboard_beside_a_program_that_keeps_reading_it(self):
        # The reader holds the clipboard half of the time, each time well within how long
        # the output keeps trying. The pattern lies between the corners the wizard takes.
        with kelvora.Pattern(384, 560, 256, 128) as pattern, lasting_outtool("reader", 75, 75, ready="reading"):
            with kelvora.Kelvora(self.key_session(CLIPBOARD, None)) as app:
                app.click(IDOK)
                kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
                for n in range(1, 11):
                    outtool("settext", f"before press {n}")
                    kelvora.press(kelvora.START_KEYS)
                    kelvora.wait_until(lambda: kelvora.message_boxes(app.title)
                                       or outtool("gettext", check=False).returncode == 2, 10,
                                       f"press {n}: the image on the clipboard or a box")
                    boxes = kelvora.message_boxes(app.title)
                    self.assertEqual(boxes, [], f"press {n}: {[kelvora.box_texts(box) for box in boxes]}")
                    image = Image.open(kelvora.clipboard_dib(self.path(f"press{n}.bmp")))
                    self.assertEqual(pattern.mismatches(image.convert("RGB")), [], f"press {n}")
                kelvora.press(kelvora.STOP_KEYS)
                app.wait_session_back()
                self.assertTrue(app.running())

    def test_x_clipboard_offers_the_image(self):
        if not shutil.which("xclip"):
            self.skipTest("xclip is not installed")
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.preset(CLIPBOARD, None)) as app:
                self.clipboard_capture(app)

                def targets():
                    out = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                                         capture_output=True, text=True, timeout=20)
                    return out.stdout.split()
                offered = kelvora.wait_until(lambda: [t for t in targets() if t in ("image/png", "image/bmp")],
                                             10, "an image target on the X clipboard")
                data = subprocess.run(["xclip", "-selection", "clipboard", "-t", offered[0], "-o"],
                                      capture_output=True, timeout=20).stdout
            path = self.path("x-clipboard")
            with open(path, "wb") as f:
                f.write(data)
            image = Image.open(path)
            self.assertEqual(pattern.mismatches(image.convert("RGB")), [])


if __name__ == "__main__":
    kelvora.main()
