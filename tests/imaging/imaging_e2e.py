"""The GIF, JPEG, PNG and animated-GIF outputs with the real kvor.exe under Wine:
whole-screen captures of a known pattern, read back by Pillow and compared with
the screen; numbered JPEG files of a key session; an animated GIF of a key
session read frame by frame; no file for a session without a capture."""
import io
import struct

from PIL import Image, ImageChops

import kelvora
from kelvora import ANIMATED_GIF, GIF, IMMEDIATE, JPEG, PNG, WHOLE_SCREEN

IDOK = 1

# Where the pattern sits: right of and below the main dialog, which opens at the
# desktop's top-left corner and would cover it.
# At a multiple of 16 both ways, so the pattern meets the same JPEG blocks as in
# the reference encoding below.
PATTERN_AT = (608, 560, 256, 128)
# JPEG: the error allowed at block centres, away from the grid lines' ringing, and
# how much worse than Pillow's own quality-75 encoding of the pattern the mean may be.
JPEG_CENTRE_ERROR = 24
JPEG_MEAN_SLACK = 1.05


def png_chunks(path):
    with open(path, "rb") as f:
        data = f.read()
    chunks, at = [], 8
    while at + 8 <= len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        chunks.append(data[at + 4:at + 8].decode("ascii"))
        at += 12 + length
    return chunks


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def reference_jpeg_error(pattern):
    """Mean error per sample of Pillow's libjpeg at quality 75 on the pattern alone."""
    expected = Image.new("RGB", (pattern.w, pattern.h))
    expected.putdata([pattern.expected(px, py) for py in range(pattern.h) for px in range(pattern.w)])
    buffer = io.BytesIO()
    expected.save(buffer, "JPEG", quality=75)
    decoded = Image.open(io.BytesIO(buffer.getvalue())).convert("RGB")
    total = sum(abs(a - b) for p, q in zip(decoded.getdata(), expected.getdata()) for a, b in zip(p, q))
    return total / (pattern.w * pattern.h * 3)


def same_as_screen(test, image, shot):
    """The whole capture against the screen after the session: the dialog is back as it
    was, so only a few pixels (a caret, a focus frame) may differ."""
    changed = kelvora.differing_pixels(image, shot)
    test.assertLess(changed, image.size[0] * image.size[1] // 100, f"{changed} pixels differ from the screen")


class ImagingEndToEnd(kelvora.ScratchFolder):
    def preset(self, output, leaf, **values):
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastHowSelection": IMMEDIATE, "lastToSelection": output,
                    "fileName": kelvora.winpath(self.path(leaf)), "mouse": 0, "hide": 0}
        registry.update(values)
        return registry

    def key_session(self, output, leaf, **values):
        """Start SHIFT+F5, stop CTRL+F7; the check boxes as a fresh install has them."""
        registry = self.preset(output, leaf, **kelvora.KEY_SESSION, **values)
        del registry["mouse"], registry["hide"]
        return registry

    def capture_once(self, output, leaf, **values):
        """One immediate capture of the whole screen; the file and the screen after it."""
        with kelvora.Kelvora(self.preset(output, leaf, **values)) as app:
            app.click(IDOK)
            kelvora.wait_file(self.path(leaf))
            app.wait_session_back()
            shot = kelvora.screenshot()
        return self.path(leaf), shot

    def capture_image(self, output, leaf, image_format, mode):
        """capture_once, then the file opened by Pillow and checked for format, mode and
        the screen's size; returns the path, the screenshot and the image."""
        path, shot = self.capture_once(output, leaf)
        image = Image.open(path)
        self.addCleanup(image.close)
        self.assertEqual(image.format, image_format)
        self.assertEqual(image.mode, mode)
        self.assertEqual(image.size, shot.size)
        return path, shot, image

    def assert_palette_mapping(self, image, pattern, origin, palette=None):
        """Every pattern pixel shows the palette entry nearest to its screen colour.
        Later frames of an animation show the first frame's (global) palette."""
        palette = (palette or image.getpalette())[:768]
        entries = [tuple(palette[i:i + 3]) for i in range(0, len(palette), 3)]
        rgb = image.convert("RGB")
        nearest = {}
        for py in range(0, pattern.h, 3):
            for px in range(0, pattern.w, 3):
                want = pattern.expected(px, py)
                if want not in nearest:
                    nearest[want] = min(distance(e, want) for e in entries)
                got = rgb.getpixel((origin[0] + px, origin[1] + py))
                self.assertEqual(distance(got, want), nearest[want],
                                 f"pixel {px},{py}: {got} is not the nearest entry to {want}")

    def test_png_is_truecolour_and_pixel_exact_to_the_screen(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            path, shot, image = self.capture_image(PNG, "shot.png", "PNG", "RGB")
            self.assertEqual(png_chunks(path)[0], "IHDR")
            self.assertEqual(set(png_chunks(path)[1:-1]), {"IDAT"})
            self.assertEqual(pattern.mismatches(image), [])
            same_as_screen(self, image, shot)
            box = (pattern.x, pattern.y, pattern.x + pattern.w, pattern.y + pattern.h)
            self.assertIsNone(ImageChops.difference(image.crop(box), shot.crop(box)).getbbox())

    def test_jpeg_is_jfif_at_72_dpi_within_the_stated_error(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            path, shot, image = self.capture_image(JPEG, "shot.jpg", "JPEG", "RGB")
            self.assertIn("jfif", image.info)
            self.assertEqual(image.info.get("jfif_unit"), 1)
            self.assertEqual(image.info.get("jfif_density"), (72, 72))
            self.assertFalse(image.info.get("progressive", False))
            total, count = 0, 0
            for py in range(pattern.h):
                for px in range(pattern.w):
                    got = image.getpixel((pattern.x + px, pattern.y + py))
                    want = pattern.expected(px, py)
                    total += sum(abs(a - b) for a, b in zip(got, want))
                    count += 3
                    if px % 16 == 8 and py % 16 == 8:
                        for a, b in zip(got, want):
                            self.assertLessEqual(abs(a - b), JPEG_CENTRE_ERROR, f"block centre {px},{py}")
            self.assertLessEqual(total / count, JPEG_MEAN_SLACK * reference_jpeg_error(pattern))

    def test_gif_is_eight_bits_over_the_system_palette_without_loop(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            path, shot, image = self.capture_image(GIF, "shot.gif", "GIF", "P")
            with open(path, "rb") as f:
                self.assertEqual(f.read(6), b"GIF89a")
            self.assertNotIn("loop", image.info)
            self.assertNotIn("transparency", image.info)
            self.assertEqual(getattr(image, "n_frames", 1), 1)
            self.assert_palette_mapping(image, pattern, (pattern.x, pattern.y))

    def test_three_jpeg_captures_of_a_key_session_are_numbered(self):
        with kelvora.Pattern(*PATTERN_AT):
            with kelvora.Kelvora(self.key_session(JPEG, "a.jpg")) as app:
                app.click(IDOK)
                kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_file(self.path("a.jpg"))
                for n in (2, 3):
                    kelvora.press(kelvora.START_KEYS)
                    kelvora.wait_file(self.path(f"a000{n}.jpg"))
                kelvora.press(kelvora.STOP_KEYS)
                kelvora.wait_session_end()
        self.assertEqual(self.files(), ["a0001.jpg", "a0002.jpg", "a0003.jpg"])
        for leaf in self.files():
            with Image.open(self.path(leaf)) as image:
                self.assertEqual(image.format, "JPEG", leaf)
                self.assertEqual(image.size, kelvora.screenshot().size)
                image.load()

    def test_animated_gif_holds_the_session_frame_by_frame(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.key_session(ANIMATED_GIF, "anim.gif", delay=37)) as app:
                app.click(IDOK)
                kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
                page = kelvora.wait_until(kelvora.key_page_button, 10, "the key trigger's page")
                for n in range(1, 4):
                    kelvora.press(kelvora.START_KEYS)
                    page = kelvora.wait_until(lambda: kelvora.replaced_key_page(page), 10, f"the page that capture {n} brings")
                # All three frames are taken and the session goes on.
                self.assertEqual(self.files(), [], "nothing is written before the session ends")
                kelvora.press(kelvora.STOP_KEYS)
                kelvora.wait_session_end()
                kelvora.wait_file(self.path("anim.gif"))

        with Image.open(self.path("anim.gif")) as image:
            self.assertEqual(image.format, "GIF")
            self.assertEqual(image.n_frames, 3)
            self.assertEqual(image.info.get("loop"), 0)
            global_palette = image.getpalette()
            for index in range(3):
                image.seek(index)
                self.assertEqual(image.info.get("duration"), 370, f"frame {index}")
                self.assertEqual(image.size, kelvora.screenshot().size)
                self.assert_palette_mapping(image, pattern, (pattern.x, pattern.y), global_palette)

    def test_longest_delay_a_gif_holds_is_written_as_stored(self):
        # A missing or larger delay is refused at Capture (tests/shell/refused_values_e2e.py).
        path, _ = self.capture_once(ANIMATED_GIF, "one.gif", delay=65535)
        image = Image.open(path)
        self.addCleanup(image.close)
        self.assertEqual(image.n_frames, 1)
        self.assertEqual(image.info.get("loop"), 0)
        self.assertEqual(image.info.get("duration"), 655350)

    def test_session_without_capture_writes_no_file(self):
        kept = self.path("kept.gif")
        with open(kept, "wb") as f:
            f.write(b"keep")
        for leaf in ("kept.gif", "never.gif"):
            with kelvora.Kelvora(self.key_session(ANIMATED_GIF, leaf, delay=100)) as app:
                app.click(IDOK)
                kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
                kelvora.press(kelvora.STOP_KEYS)
                app.wait_session_back()
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), b"keep")
        self.assertEqual(self.files(), ["kept.gif"])


if __name__ == "__main__":
    kelvora.main()
