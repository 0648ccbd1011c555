"""The harness itself, on wintool's windows: real clicks, typing, list picks and
check boxes land where the harness aims, the screenshot shows exact pixels at Wine's
coordinates, and registry values round-trip."""
import os
import tempfile
import unittest

from PIL import Image

import kelvora

FORM = kelvora.FORM_TITLE


class HarnessTest(unittest.TestCase):
    def test_pattern_pixels_match_at_wine_coordinates(self):
        with kelvora.Pattern(137, 91, 256, 128) as pattern:
            shot = kelvora.screenshot()
            self.assertEqual(pattern.mismatches(shot), [])
            # One pixel off would break the grid: the comparison does see offsets.
            self.assertNotEqual(pattern.mismatches(shot, origin=(138, 91)), [])

    def test_real_input_reaches_controls(self):
        proc = kelvora.start_wintool("form", 120)
        try:
            kelvora.find_window(FORM)
            kelvora.click_control(FORM, 1001)
            kelvora.wait_until(lambda: kelvora.control_text(FORM, 1001) == "clicked 1", 5, "first click")
            kelvora.click_control(FORM, 1001)
            kelvora.wait_until(lambda: kelvora.control_text(FORM, 1001) == "clicked 2", 5, "second click")
            for text in ["hello world", "A-b_9", ""]:
                kelvora.type_text(FORM, 1002, text)
            for item in ["gamma", "alpha", "delta"]:
                kelvora.select_combo(FORM, 1003, item)
                self.assertEqual(kelvora.combo_items(FORM, 1003), (["alpha", "beta", "gamma", "delta"].index(item),
                                                                   ["alpha", "beta", "gamma", "delta"]))
            kelvora.set_check(FORM, 1004, True)
            self.assertTrue(kelvora.control_state(FORM, 1004)["checked"])
            kelvora.set_check(FORM, 1004, False)
            self.assertFalse(kelvora.control_state(FORM, 1004)["checked"])
            self.assertEqual(kelvora.foreground()[2], FORM)
        finally:
            kelvora.stop_wintool(proc, FORM)

    def test_clipboard_dib_is_saved_as_a_bmp_file(self):
        owner = kelvora.start_wintool("clipput", 67, 35, 60)
        try:
            formats = kelvora.clipboard_formats()
            self.assertEqual(formats.get(8), "CF_DIB", formats)
            with tempfile.TemporaryDirectory() as folder:
                path = kelvora.clipboard_dib(os.path.join(folder, "clip.bmp"))
                image = Image.open(path)
                self.assertEqual((image.format, image.size), ("BMP", (67, 35)))
                pattern = kelvora.Pattern(0, 0, 67, 35)
                self.assertEqual(pattern.mismatches(image.convert("RGB")), [])
        finally:
            kelvora.stop_wintool(owner, "wintool clipboard owner")

    def test_registry_round_trip(self):
        key = r"Software\Trevalt\KelvoraHarnessCheck"
        kelvora.reg_clear(key)
        self.assertEqual(kelvora.reg_values(key), {})
        kelvora.reg_set("number", 0xFFFFFFFF, key)
        kelvora.reg_set("text", "with space", key)
        self.assertEqual(kelvora.reg_get("number", key), 0xFFFFFFFF)
        self.assertEqual(kelvora.reg_get("text", key), "with space")
        self.assertIsNone(kelvora.reg_get("missing", key))
        self.assertEqual(kelvora.reg_values(key), {"number": 0xFFFFFFFF, "text": "with space"})
        kelvora.reg_clear(key)
        self.assertIsNone(kelvora.reg_get("number", key))


if __name__ == "__main__":
    kelvora.main()
