"""The real kvor.exe starts with its main dialog, takes real input, and ends on Cancel;
without hook.dll beside it, it ends at once without a window."""
import unittest

import kelvora

IDOK, IDCANCEL = 1, 2
IDC_WHAT_COMBO, IDC_HIDE, IDC_CAPTURE_MOUSE, IDC_HOW_COMBO, IDC_TO_COMBO = 1001, 1002, 1003, 1004, 1005


class SmokeTest(unittest.TestCase):
    def test_main_dialog_takes_real_input_and_cancel_ends_it(self):
        with kelvora.Kelvora() as k:
            counts = {cid: len(k.combo(cid)[1]) for cid in (IDC_WHAT_COMBO, IDC_HOW_COMBO, IDC_TO_COMBO)}
            self.assertEqual(counts, {IDC_WHAT_COMBO: 4, IDC_HOW_COMBO: 2, IDC_TO_COMBO: 6})
            for cid in (IDC_WHAT_COMBO, IDC_HOW_COMBO, IDC_TO_COMBO):
                self.assertEqual(k.combo(cid)[0], 0, f"list {cid} starts at its first entry")
            self.assertEqual(kelvora.foreground()[2], kelvora.MAIN_TITLE)

            last = k.combo(IDC_TO_COMBO)[1][-1]
            k.select_combo(IDC_TO_COMBO, last)
            k.set_check(IDC_CAPTURE_MOUSE, True)
            self.assertTrue(k.state(IDC_CAPTURE_MOUSE)["checked"])

            # The dialog is really on the screen where Wine says it is.
            left, top, right, bottom = kelvora.find_window(kelvora.MAIN_TITLE)[2]
            shot = kelvora.screenshot()
            colours = {shot.getpixel((x, y)) for x in range(left + 5, right - 5, 7) for y in range(top + 30, bottom - 5, 7)}
            self.assertGreater(len(colours), 3, "the dialog area is blank")

            k.click(IDCANCEL)
            self.assertEqual(k.wait_exit(15), 0)
            self.assertFalse(kelvora.window_exists(kelvora.MAIN_TITLE))

    def test_without_hook_dll_the_program_ends_at_once(self):
        k = kelvora.Kelvora(omit=["hook.dll"]).launch()
        try:
            k.wait_exit(15)
            self.assertFalse(kelvora.window_exists(kelvora.MAIN_TITLE))
            self.assertFalse(kelvora.window_exists("Error"))
        finally:
            k.stop()


if __name__ == "__main__":
    kelvora.main()
