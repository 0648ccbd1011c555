"""The control source in a key session with the real kvor.exe and hook.dll under Wine:
each start combination begins a pick, and a click picks the window under the pointer
even when the pointer has not moved since the pick before. The frames drawn on the
way are gone again, from the screen and from the images."""
from PIL import Image

import kelvora
from kelvora import BITMAP, CONTROL

WIZARD = kelvora.WIZARD_TITLE
FORM = kelvora.FORM_TITLE
IDOK = 1
IDC_WIZARD_TEXT = 1017

# At the screen's left edge the frame's left bar falls inside the window, so a frame
# left on the screen for the copy would show in the image.
PATTERN = (0, 450, 200, 150)


def ring(rect, width=3):
    left, top, right, bottom = rect
    return max(left - width, 0), max(top - width, 0), right + width, bottom + width


class ControlPicksEndToEnd(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.base = self.path("shot.bmp")

    def wait_pick_started(self):
        """The key trigger's page gives way to the control source's."""
        kelvora.wait_until(lambda: kelvora.wintool("text", WIZARD, IDC_WIZARD_TEXT, check=False) is None, 5,
                           "the control source's page in place of the key trigger's")

    def wait_key_page_back(self):
        kelvora.wait_until(lambda: kelvora.wintool("text", WIZARD, IDC_WIZARD_TEXT, check=False) is not None, 5,
                           "the key trigger's page back")

    def test_two_picks_of_one_window_without_a_move_give_two_identical_images(self):
        form = kelvora.start_wintool("form", 120)
        self.addCleanup(kelvora.stop_wintool, form, FORM)
        _, _, form_rect = kelvora.find_window(FORM)
        registry = {"lastWhatSelection": CONTROL, "lastToSelection": BITMAP, "fileName": kelvora.winpath(self.base),
                    "hide": 1, "mouse": 0, **kelvora.KEY_SESSION}
        x, y, w, h = PATTERN
        pattern_rect = (x, y, x + w, y + h)
        on_pattern = (x + w // 2, y + h // 2)
        with kelvora.Pattern(*PATTERN) as pattern, kelvora.Kelvora(registry) as app:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
            kelvora.wait_until(lambda: not kelvora.find_window(app.title)[1], 5, "the main dialog hidden")
            # The first pick begins over the form (keys reach Wine over its windows) and
            # the pointer then moves onto the pattern.
            kelvora.move_to(form_rect[2] - 40, form_rect[3] - 40)
            kelvora.wait_until(lambda: kelvora.wintool("text", WIZARD, IDC_WIZARD_TEXT, check=False), 5,
                               "the key trigger's page")
            clean = kelvora.screenshot()
            container_before = kelvora.find_window(WIZARD)[2]
            kelvora.press(kelvora.START_KEYS)
            self.wait_pick_started()
            kelvora.move_to(on_pattern[0] + 5, on_pattern[1] + 5)
            kelvora.move_to(*on_pattern)
            kelvora.wait_until(lambda: kelvora.differing_pixels(clean, kelvora.screenshot(), ring(pattern_rect),
                                                                [pattern_rect]) > 200, 5,
                               "the frame around the pattern")
            kelvora.xdo("click", 1)
            kelvora.wait_file(self.base)
            self.wait_key_page_back()

            # The second pick: start combination and click, the pointer where it was.
            kelvora.press(kelvora.START_KEYS)
            self.wait_pick_started()
            kelvora.xdo("click", 1)
            second = self.path("shot0002.bmp")
            kelvora.wait_file(second)
            self.wait_key_page_back()
            after = kelvora.screenshot()
            container_after = kelvora.find_window(WIZARD)[2]
            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()

        self.assertEqual(self.files(), ["shot0001.bmp", "shot0002.bmp"])
        with Image.open(self.path("shot0001.bmp")) as first_file, Image.open(second) as second_file:
            first_image, second_image = first_file.convert("RGB"), second_file.convert("RGB")
        self.assertEqual(first_image.size, (w, h))
        self.assertEqual(pattern.mismatches(first_image, (0, 0)), [], "the first image is not the pattern as shown")
        self.assertEqual(second_image.size, (w, h))
        self.assertEqual(kelvora.differing_pixels(first_image, second_image), 0, "the two picks differ")
        # No frame is left around the pattern or the form (the container may have moved).
        for rect in (pattern_rect, form_rect):
            self.assertEqual(kelvora.differing_pixels(clean, after, ring(rect), [rect, container_before, container_after]), 0,
                             f"a frame is left around {rect}")


if __name__ == "__main__":
    kelvora.main()
