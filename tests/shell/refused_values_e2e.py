"""Values that a page refuses when "Capture" is pressed: a delay of the animated GIF that
is no whole number or one a GIF cannot hold (typed, pasted past the box's digits-only
style, or read from the registry), and the area page's position and size. Each refusal
is one box, then the dialog with the focus on the field; no session starts and nothing
is stored. Real kvor.exe under Wine, real clicks, typing and pasting."""
import os
import time

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, AREA, IMMEDIATE, WHOLE_SCREEN

CAPTURE = 1
DELAY = 1027
FIXED_POSITION, FIXED_DIMENSIONS = 1007, 1008
X_POSITION, HEIGHT, WIDTH = 1009, 1011, 1012
# The boxes' controls: the icon, the button, the message. The caption is the program's.
WHOLE_NUMBER = ("kvor", ["", "OK", "Please enter a whole number."])
DELAY_RANGE = ("kvor", ["", "OK", "Please enter a whole number between 0 and 65535."])
MISSING = 0xFFFFFFFF  # what the store reads for a missing number, -1 as the field shows it

# How the delay is entered, what, and the box that refuses it at Capture.
ENTERED_DELAYS = [
    ("paste", "abc", WHOLE_NUMBER),
    ("type", "", WHOLE_NUMBER),
    ("type", "65536", DELAY_RANGE),
    ("type", "70000", DELAY_RANGE),
    ("paste", "-1", DELAY_RANGE),
]
# A delay the registry holds (None: missing) and what the field shows for it.
STORED_DELAYS = [(MISSING, "-1"), (70000, "70000"), (65536, "65536"), (None, "-1")]


class RefusedAtCapture(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.anim = self.path("anim.gif")
        # No "mouse" or "hide": a session that starts stores them.
        self.preset = {"lastWhatSelection": WHOLE_SCREEN, "lastHowSelection": IMMEDIATE,
                       "lastToSelection": ANIMATED_GIF, "fileName": kelvora.winpath(self.anim), "delay": 100}

    def enter(self, app, how, cid, text):
        if how == "paste":
            app.paste_text(cid, text)
        else:
            app.type_text(cid, text)

    def assert_refused(self, app, box, field, registry):
        """Capture gives the one box, then the dialog with the focus on field; no session
        starts and the registry keeps exactly what it held."""
        app.click(CAPTURE)
        self.assertEqual(kelvora.take_box(app.title), box)
        kelvora.wait_until(lambda: app.state(field)["focused"], 5, f"the focus on field {field}")
        time.sleep(1)  # a session that the click started would have written its file by now
        self.assertEqual(kelvora.message_boxes(app.title), [], "one box only")
        self.assertFalse(kelvora.wizard_exists(), "no session starts")
        self.assertEqual(self.files(), [])
        self.assertEqual(kelvora.reg_values(), registry)

    def assert_capture_writes(self, app, duration):
        app.click(CAPTURE)
        kelvora.wait_written(self.anim)
        app.wait_session_back()
        with Image.open(self.anim) as image:
            self.assertEqual(image.info.get("duration"), duration)

    def test_delay_entered_outside_whole_numbers_or_the_gif_range_starts_nothing(self):
        with kelvora.Kelvora(self.preset) as app:
            for how, text, box in ENTERED_DELAYS:
                with self.subTest(f"{how} {text!r}"):
                    self.enter(app, how, DELAY, text)
                    self.assert_refused(app, box, DELAY, self.preset)
                    self.assertEqual(app.text(DELAY), text, "the field keeps what was entered")
            # The edges of the range are taken, and the refusals left nothing behind.
            for delay in ("65535", "0"):
                with self.subTest(delay):
                    app.type_text(DELAY, delay)
                    self.assert_capture_writes(app, int(delay) * 10)
                    self.assertEqual(kelvora.reg_get("delay"), int(delay))
                    os.remove(self.anim)

    def test_delay_the_registry_holds_outside_the_gif_range_is_shown_and_refused(self):
        for stored, shown in STORED_DELAYS:
            with self.subTest(stored):
                registry = dict(self.preset, delay=stored)
                if stored is None:
                    del registry["delay"]
                with kelvora.Kelvora(registry) as app:
                    self.assertEqual(app.text(DELAY), shown)
                    self.assert_refused(app, DELAY_RANGE, DELAY, registry)
                    if stored is None:
                        app.type_text(DELAY, "25")
                        self.assert_capture_writes(app, 250)

    def test_area_position_or_size_that_is_no_whole_number_starts_nothing(self):
        registry = dict(self.preset, lastWhatSelection=AREA, fixedPosition=1, fixedDimensions=1, xPosition=10,
                        yPosition=10, width=100, height=80)
        with kelvora.Kelvora(registry) as app:
            for how, cid, text in (("paste", X_POSITION, "ten"), ("type", WIDTH, ""), ("paste", HEIGHT, "8 0")):
                with self.subTest(f"{how} {text!r} into {cid}"):
                    self.enter(app, how, cid, text)
                    self.assert_refused(app, WHOLE_NUMBER, cid, registry)
                    app.type_text(cid, "10" if cid == X_POSITION else "100" if cid == WIDTH else "80")
            self.assert_capture_writes(app, 1000)
            with Image.open(self.anim) as image:
                self.assertEqual(image.size, (100, 80))


if __name__ == "__main__":
    kelvora.main()
