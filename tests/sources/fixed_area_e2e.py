"""A fixed area in the real kvor.exe, typed into the area page with real keys: an area
that covers nothing of the screen is refused at Capture with one box that says why,
before any session starts, anything is written or anything is stored; an area partly
on the screen still gives what lies on it, however far past the screen it reaches.
Over a bitmap file, the clipboard and an animated GIF."""
import os

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, AREA, BITMAP, CLIPBOARD, IMMEDIATE

IDOK = 1
# The edits in the order of the areas below: x, y, width, height.
AREA_EDITS = (1009, 1010, 1012, 1011)
CLIPBOARD_OWNER = "wintool clipboard owner"
CLIPBOARD_BEFORE = (40, 30)

OUTSIDE = "The area lies outside the 1024 x 768 screen."
NO_SIZE = "The area has no width or height."
# (x, y, width, height) and what the box says. The first is stored by an earlier
# session (the edits take digits only); the others are typed.
REFUSED = [
    ((-200, -150, 200, 150), OUTSIDE),  # ends where the screen begins, left and top
    ((5000, 5000, 100, 100), OUTSIDE),  # right of and below it
    ((100, 100, 0, 50), NO_SIZE),
    ((100, 100, 50, 0), NO_SIZE),
]
# Partly on the screen: the part on it is copied, the pattern in the screen's corner.
PARTLY = (900, 650, 300, 200)
PATTERN_AT = (900, 650, 124, 118)
# The largest sizes the edits take, from (1, 1): the part on the screen is copied. Each
# with a pattern inside that part, clear of the main dialog at the top left.
LARGEST = 2147483647
HUGE = [
    ((1, 1, LARGEST, 100), (1023, 100), (700, 20, 256, 64)),
    ((1, 1, 100, LARGEST), (100, 767), (20, 580, 64, 160)),
]


class FixedAreaEndToEnd(kelvora.ScratchFolder):
    def preset(self, output):
        # REG_DWORD values: a negative number as the page stores it.
        x, y, width, height = (value & 0xFFFFFFFF for value in REFUSED[0][0])
        registry = {"lastWhatSelection": AREA, "fixedPosition": 1, "fixedDimensions": 1, "xPosition": x,
                    "yPosition": y, "width": width, "height": height, "lastHowSelection": IMMEDIATE,
                    "lastToSelection": output, "mouse": 0, "hide": 0}
        if output != CLIPBOARD:
            registry["fileName"] = kelvora.winpath(self.path("shot.gif" if output == ANIMATED_GIF else "shot.bmp"))
        if output == ANIMATED_GIF:
            registry["delay"] = 20
        return registry

    def clipboard_image(self):
        """The clipboard's picture, read by another program; its file is not left behind."""
        path = kelvora.clipboard_dib(self.path("clipboard.bmp"))
        try:
            with Image.open(path) as image:
                return image.convert("RGB")
        finally:
            os.remove(path)

    def written(self, output):
        """What the output holds: the files written, or the clipboard's picture."""
        if output != CLIPBOARD:
            return self.files()
        image = self.clipboard_image()
        return image.size, image.tobytes()

    def shown_area(self, app):
        """The texts of the four edits, read at once."""
        texts = {child.id: child.text for child in kelvora.children(app.title) if child.visible}
        return [texts[edit] for edit in AREA_EDITS]

    def set_area(self, app, area):
        """Types the area with real keys: into the X edit, then on with Tab, which selects
        the whole of the next edit, through Y, height and width."""
        if self.shown_area(app) == [str(value) for value in area]:
            return
        x, y, width, height = area
        kelvora.click_control(app.title, AREA_EDITS[0])
        kelvora.wait_until(lambda: app.state(AREA_EDITS[0])["focused"], 5, "focus on the X edit")
        kelvora.key("End", "shift+Home", "BackSpace")
        kelvora.xdo("type", "--delay", 30, f"{x}\t{y}\t{height}\t{width}")
        kelvora.wait_until(lambda: self.shown_area(app) == [str(value) for value in area], 5, f"the area {area}")

    def test_area_that_covers_nothing_is_refused_and_one_partly_on_screen_is_copied(self):
        for output in (BITMAP, CLIPBOARD, ANIMATED_GIF):
            preset = self.preset(output)
            owner = kelvora.start_wintool("clipput", *CLIPBOARD_BEFORE, 120) if output == CLIPBOARD else None
            try:
                with kelvora.Kelvora(preset) as app:
                    before = self.written(output)
                    for area, why in REFUSED:
                        with self.subTest(output=output, area=area):
                            self.set_area(app, area)
                            app.click(IDOK)
                            kelvora.wait_until(lambda: kelvora.message_boxes(app.title) or kelvora.wizard_exists()
                                               or kelvora.reg_values() != preset, 10, "a box or a session")
                            self.assertFalse(kelvora.wizard_exists(), "no session starts")
                            self.assertEqual(kelvora.message_boxes(app.title), ["Error"], "one box")
                            _, texts = kelvora.take_box(app.title)
                            self.assertIn(why, "\n".join(texts))
                            self.assertEqual(kelvora.message_boxes(app.title), [], "one box only")
                            self.assertEqual(kelvora.reg_values(), preset, "nothing stored")
                            self.assertEqual(self.written(output), before, "nothing written")
                            self.assertEqual(self.shown_area(app), [str(v) for v in area], "the page keeps the area")

                    with self.subTest(output=output, area=PARTLY), kelvora.Pattern(*PATTERN_AT) as pattern:
                        self.set_area(app, PARTLY)
                        app.click(IDOK)
                        if output == CLIPBOARD:
                            kelvora.wait_until(lambda: self.written(output) != before, 10, "the clipboard's picture")
                            image = self.clipboard_image()
                        else:
                            leaf = "shot.gif" if output == ANIMATED_GIF else "shot.bmp"
                            kelvora.wait_written(self.path(leaf), app.title)
                            with Image.open(self.path(leaf)) as written:
                                image = written.convert("RGB")
                        app.wait_session_back()
                        self.assertEqual(image.size, PATTERN_AT[2:])
                        self.assertEqual(pattern.mismatches(image, (0, 0)), [], "not what lies on the screen")
                        self.assertEqual(kelvora.reg_get("xPosition"), PARTLY[0], "the area stored")
            finally:
                if owner:
                    kelvora.stop_wintool(owner, CLIPBOARD_OWNER)
            for leaf in self.files():
                os.remove(self.path(leaf))

    def test_area_of_the_largest_size_from_a_fixed_position_copies_what_lies_on_the_screen(self):
        with kelvora.Kelvora(self.preset(BITMAP)) as app:
            for area, size, pattern_at in HUGE:
                with self.subTest(area=area), kelvora.Pattern(*pattern_at) as pattern:
                    self.set_area(app, area)
                    app.click(IDOK)
                    kelvora.wait_written(self.path("shot.bmp"), app.title)
                    app.wait_session_back()
                    self.assertEqual(kelvora.message_boxes(app.title), [], "no box")
                    with Image.open(self.path("shot.bmp")) as written:
                        image = written.convert("RGB")
                    self.assertEqual(image.size, size)
                    origin = (pattern_at[0] - area[0], pattern_at[1] - area[1])
                    self.assertEqual(pattern.mismatches(image, origin), [], "not what lies on the screen")
                    self.assertEqual(self.shown_area(app), [str(v) for v in area], "the page keeps the area")
                    self.assertEqual([kelvora.reg_get(name) for name in ("xPosition", "yPosition", "width", "height")],
                                     list(area), "the area stored")
                    os.remove(self.path("shot.bmp"))


if __name__ == "__main__":
    kelvora.main()
