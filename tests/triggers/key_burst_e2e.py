"""Start keys pressed faster than captures can be taken, with the real kvor.exe and
hook.dll under Wine: an animated-GIF key session with "capture mouse" on, the pointer
moved before each press, gives frames that show the pointer where it was when each
frame was taken; the stop key ends the session at once; and a burst of hundreds of
presses leaves the program running and the session ended by the stop key."""
import os
import sys
import time

from PIL import Image, ImageChops

import kelvora
from kelvora import ANIMATED_GIF, BITMAP, PNG, WHOLE_SCREEN

IDOK = 1

# F9 alone starts a capture: xdotool strikes a key without modifiers many times in one
# call (its one-instant chords lose their modifiers under Wine). The stop key stays CTRL+F7.
BURST_KEY = "F9"
BURST_SESSION = dict(kelvora.KEY_SESSION, keyCode=120, shift=0)
PATTERN_AT = (300, 300, 420, 160)
# Seconds from the stop key to the end of the session: ending takes well under a second
# here; the rest is room for a loaded machine.
STOP_WITHIN = 5


class KeyBurstSession(kelvora.ScratchFolder):
    def start_session(self, leaf, pattern, output=ANIMATED_GIF):
        """A key session of the whole screen into `output` (an animated GIF) with the cursor
        drawn in; the pattern window has the keyboard."""
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": output,
                    "fileName": kelvora.winpath(self.path(leaf)), "delay": 10, "mouse": 1, "hide": 1,
                    **BURST_SESSION}
        app = kelvora.Kelvora(registry).start()
        self.addCleanup(app.stop)
        app.click(IDOK)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
        kelvora.wait_until(lambda: not kelvora.find_window(app.title)[1], 5, "the main dialog hidden")
        kelvora.move_to(pattern.x + 8, pattern.y + pattern.h - 8)
        kelvora.click_at(pattern.x + 4, pattern.y + pattern.h - 4)
        return app

    def stop_session(self, app):
        """The stop key; returns the seconds until the session had ended."""
        pressed = time.monotonic()
        kelvora.press(kelvora.STOP_KEYS)
        kelvora.wait_session_end(timeout=30)
        took = time.monotonic() - pressed
        print(f"the session ended {took:.1f} s after the stop key", file=sys.stderr)
        return took

    def pointer_over(self, image, pattern):
        """Where the pointer drawn over the pattern stands in the image, in screen coordinates."""
        expected = Image.new("RGB", (pattern.w, pattern.h))
        expected.putdata([pattern.expected(px, py) for py in range(pattern.h) for px in range(pattern.w)])
        box = (pattern.x, pattern.y, pattern.x + pattern.w, pattern.y + pattern.h)
        cursor = ImageChops.difference(image.convert("RGB").crop(box), expected).getbbox()
        return None if cursor is None else (pattern.x + cursor[0], pattern.y + cursor[1])


class KeyBurstEndToEnd(KeyBurstSession):
    def test_each_frame_shows_the_pointer_where_it_was_when_the_frame_was_taken(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            app = self.start_session("pointer.gif", pattern)
            places = [(pattern.x + 20 + 12 * i, pattern.y + 40) for i in range(30)]
            burst = []
            for x, y in places:
                burst += ["mousemove", x, y, "key", "--delay", 20, BURST_KEY]
            kelvora.xdo(*burst)
            took = self.stop_session(app)
            self.assertTrue(app.running(), "the program ended")
            self.assertLess(took, STOP_WITHIN, "seconds from the stop key to the end of the session")
            kelvora.wait_file(self.path("pointer.gif"))

        seen = []
        with Image.open(self.path("pointer.gif")) as animation:
            for index in range(animation.n_frames):
                animation.seek(index)
                cursor = self.pointer_over(animation, pattern)
                self.assertIsNotNone(cursor, f"frame {index} shows no pointer over the pattern")
                x, y = cursor
                place = next((i for i, p in enumerate(places) if abs(p[0] - x) <= 2 and abs(p[1] - y) <= 2), None)
                self.assertIsNotNone(place, f"frame {index} shows the pointer at ({x}, {y}), where it never was")
                seen.append(place)
        self.assertEqual(seen, sorted(seen), "frames out of the order in which the pointer moved")
        self.assertGreater(len(set(seen)), 1, f"every frame shows the pointer in the same place: {seen}")

    def test_hundreds_of_presses_leave_the_program_running_and_the_stop_key_ends_the_session(self):
        presses = 500
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            app = self.start_session("burst.gif", pattern)
            kelvora.xdo("key", "--delay", 20, *[BURST_KEY] * presses)
            took = self.stop_session(app)
            self.assertTrue(app.running(), f"the program ended with code {app.proc.returncode}")
            self.assertLess(took, STOP_WITHIN, "seconds from the stop key to the end of the session")
            kelvora.wait_file(self.path("burst.gif"))
            app.wait_session_back()
        with Image.open(self.path("burst.gif")) as animation:
            print(f"{animation.n_frames} frames of {presses} presses", file=sys.stderr)
            self.assertTrue(1 < animation.n_frames < presses, f"{animation.n_frames} frames")


class PressDuringAWriteEndToEnd(KeyBurstSession):
    def test_presses_made_while_a_picture_is_written_are_dropped_not_taken_later(self):
        # Another program (an image viewer) holds the user's old picture at the name, so the
        # capture's write waits for it to let go before it puts the new picture in place.
        # Five quick presses while that write waits, then the pointer moved away and the old
        # picture let go, well within the second the writer waits: the presses were made
        # during the step and are dropped with the warning sound; none is carried out later
        # as a picture of where the pointer went.
        for output, leaf in ((PNG, "shot.png"), (BITMAP, "shot.bmp")):
            with self.subTest(output), kelvora.Pattern(*PATTERN_AT) as pattern:
                old_picture = b"the user's old picture"
                with open(self.path(leaf), "wb") as old:
                    old.write(old_picture)
                app = self.start_session(leaf, pattern, output)
                pressed_at = (pattern.x + 60, pattern.y + 40)
                moved_to = (pattern.x + 300, pattern.y + 100)
                kelvora.move_to(*pressed_at)
                with kelvora.Bells() as bells:
                    with kelvora.HeldFile(self.path(leaf)):
                        kelvora.key(BURST_KEY)
                        time.sleep(0.3)  # its picture is taken; its write waits for the old one
                        kelvora.xdo("key", "--delay", 20, *[BURST_KEY] * 5)
                        kelvora.move_to(*moved_to)
                    kelvora.wait_until(lambda: open(self.path(leaf), "rb").read() != old_picture, 15,
                                       f"the picture written over the old {leaf}")
                    time.sleep(3)  # every picture written
                    self.stop_session(app)
                    app.wait_session_back()
                    sounds = bells.count()
                app.stop()
                pictures = [f for f in self.files() if f.endswith(leaf[-4:])]
                for taken in pictures:
                    with Image.open(self.path(taken)) as image:
                        at = self.pointer_over(image, pattern)
                    self.assertIsNotNone(at, f"{taken} shows no pointer over the pattern")
                    self.assertLessEqual(max(abs(at[0] - pressed_at[0]), abs(at[1] - pressed_at[1])), 2,
                                         f"{taken} shows the pointer at {at}, where it went after the presses, "
                                         f"not at {pressed_at}")
                print(f"{output}: {len(pictures)} pictures of 6 presses, {sounds} warning sounds", file=sys.stderr)
                self.assertGreaterEqual(len(pictures), 1, pictures)
                self.assertEqual(len(pictures) + sounds, 6, "each press is taken or answered with the sound")
                for taken in pictures:
                    os.remove(self.path(taken))

if __name__ == "__main__":
    kelvora.main()
