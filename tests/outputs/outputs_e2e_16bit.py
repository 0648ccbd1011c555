"""The bitmap and clipboard outputs on a 16-bit display (Xvfb's screen 1): .bmp
files and the clipboard's CF_DIB are 24-bit without a colour table. Wine's
desktop belongs to one X screen, so this runs in a Wine prefix and wineserver
of its own on screen 1."""
import functools
import os
import subprocess
import unittest

from PIL import Image, ImageChops

import kelvora
from outputs_e2e import BITMAP, CLIPBOARD, IDOK, PATTERN_AT, bmp_header

_saved_env = {}
_server = None


def setUpModule():
    global _server
    if "DISPLAY" not in os.environ or not kelvora.BIN:
        raise unittest.SkipTest("needs the test display and KELVORA_BIN")
    display = os.environ["DISPLAY"].split(".")[0] + ".1"
    depth = subprocess.run(["xdpyinfo", "-display", display], capture_output=True, text=True)
    if depth.returncode != 0 or "depth of root window:    16 planes" not in depth.stdout.split("screen #1:")[-1]:
        raise unittest.SkipTest(f"no 16-bit screen at {display}")
    prefix = os.path.join(os.path.dirname(kelvora.BIN), "wineprefix16")
    env = dict(os.environ, DISPLAY=display, WINEPREFIX=prefix)
    script = os.path.join(os.environ.get("KELVORA_SOURCE", ""), "scripts", "wineprefix")
    subprocess.run([script, prefix], env=env, check=True, stdin=subprocess.DEVNULL, timeout=120)
    _server = subprocess.Popen(["wineserver", "-p"], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in ("DISPLAY", "WINEPREFIX"):
        _saved_env[name] = os.environ[name]
        os.environ[name] = env[name]
    kelvora.screenshot = functools.partial(_screenshot, screen=1)
    kelvora.move_to = _move_on_screen_1


_screenshot = kelvora.screenshot
_move_to = kelvora.move_to


def _move_on_screen_1(x, y):
    # The pointer starts on screen 0; xdotool moves it within its current screen unless told.
    kelvora.xdo("mousemove", "--screen", 1, int(x), int(y))


def tearDownModule():
    # Later tests move the pointer within its current screen: give screen 0 back.
    kelvora.xdo("mousemove", "--screen", 0, 512, 384)
    subprocess.run(["wineserver", "-k"], env=dict(os.environ), stdin=subprocess.DEVNULL, timeout=60)
    if _server:
        _server.wait(30)
    os.environ.update(_saved_env)
    kelvora.screenshot = _screenshot
    kelvora.move_to = _move_to


class SixteenBitDisplay(kelvora.ScratchFolder):
    def preset(self, output, leaf=None):
        registry = {"lastWhatSelection": kelvora.WHOLE_SCREEN, "lastHowSelection": kelvora.IMMEDIATE,
                    "lastToSelection": output, "mouse": 0, "hide": 0}
        if leaf:
            registry["fileName"] = kelvora.winpath(self.path(leaf))
        return registry

    def capture(self, registry):
        with kelvora.Kelvora(registry) as app:
            app.click(IDOK)
            app.wait_session_back()
            return kelvora.screenshot()

    def assert_close_to_screen(self, image, shot):
        # Both sides widen the display's 5- and 6-bit channels to 8 bits, with their own rounding.
        self.assertEqual(image.size, shot.size)
        extrema = ImageChops.difference(image.convert("RGB"), shot).getextrema()
        self.assertLessEqual(max(high for _, high in extrema), 8, extrema)

    def test_bitmap_file_is_24_bits(self):
        with kelvora.Pattern(*PATTERN_AT):
            shot = self.capture(self.preset(BITMAP, "shot.bmp"))
        path = kelvora.wait_file(self.path("shot.bmp"))
        header = bmp_header(path)
        self.assertEqual((header["bits"], header["compression"], header["offbits"]), (24, 0, 54))
        row = (shot.size[0] * 3 + 3) // 4 * 4
        self.assertEqual(header["file_size"], 54 + row * shot.size[1])
        with Image.open(path) as image:
            self.assert_close_to_screen(image, shot)

    def test_clipboard_dib_is_24_bits(self):
        # Read while the program still runs: in this prefix the clipboard's image goes
        # with the process that put it there, sooner or later after it ends.
        with kelvora.Pattern(*PATTERN_AT), kelvora.Kelvora(self.preset(CLIPBOARD)) as app:
            app.click(IDOK)
            app.wait_session_back()
            shot = kelvora.screenshot()
            dib = kelvora.clipboard_dib(self.path("clip.bmp"))
        header = bmp_header(dib)
        self.assertEqual((header["bits"], header["compression"], header["offbits"]), (24, 0, 54))
        with Image.open(dib) as image:
            self.assert_close_to_screen(image, shot)


if __name__ == "__main__":
    kelvora.main()
