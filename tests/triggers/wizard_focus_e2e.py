"""The key trigger's wizard page leaves the keyboard where the user works: with the
real kvor.exe and hook.dll under Wine, another program (the key log) stays in front
with its focus when a key session starts and after each capture, and a Space typed
there reaches that program instead of pressing a button of the wizard."""
import kelvora
from kelvora import ACTIVE_WINDOW, BITMAP

KEY_LOG = kelvora.KEY_LOG
WIZARD = kelvora.WIZARD_TITLE
IDOK = 1
IDC_WIZARD_CAPTURE = 1030
VK_SPACE = 32


class WizardFocusEndToEnd(kelvora.ScratchFolder):
    def start_key_log(self, log):
        logger = kelvora.KeyLog(log)
        self.addCleanup(logger.stop)
        return logger.rect

    def assert_key_log_keeps_the_keyboard(self, when):
        self.assertEqual(kelvora.foreground()[2], KEY_LOG, f"the key log is no longer in front {when}")
        focus = kelvora.wintool("focus").split()
        self.assertEqual(int(focus[0], 16), kelvora.find_window(KEY_LOG)[0],
                         f"the key log's window lost the focus {when}: {focus}")
        # Under Wine the foreground still names the key log when the wizard has taken
        # the activation in its own thread; the keys then go to the wizard all the same.
        self.assertFalse(kelvora.control_state(WIZARD, IDC_WIZARD_CAPTURE)["focused"],
                         f"the wizard's Capture button has the focus {when}")

    def type_space(self, log, when):
        """Space over the key log: it must arrive there, not at a button of the wizard."""
        before = kelvora.read_lines(log).count(f"up {VK_SPACE}")
        kelvora.key("space")
        kelvora.wait_until(lambda: kelvora.read_lines(log).count(f"up {VK_SPACE}") > before, 5,
                           f"Space in the key log {when}")

    def test_session_start_and_captures_leave_the_program_in_front_its_keyboard(self):
        log = self.path("keys.log")
        shot = self.path("shot.bmp")
        # The main dialog hides at the start, so the key log is in front when the page is made.
        registry = {"lastWhatSelection": ACTIVE_WINDOW, "lastToSelection": BITMAP,
                    "fileName": kelvora.winpath(shot), "hide": 1, **kelvora.KEY_SESSION}
        with kelvora.Kelvora(registry) as app:
            rect = self.start_key_log(log)
            app.click(IDOK)
            kelvora.wait_until(lambda: kelvora.wizard_exists() and kelvora.control_state(
                WIZARD, IDC_WIZARD_CAPTURE)["visible"], 10, "the key trigger's page shown")
            kelvora.wait_until(lambda: kelvora.foreground()[2] == KEY_LOG, 5,
                               f"the key log in front once the main dialog hid (front: {kelvora.foreground()})")
            self.assert_key_log_keeps_the_keyboard("after the session started")
            kelvora.move_to((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)
            self.type_space(log, "after the session started")
            self.assertEqual(self.files(), ["keys.log"], "Space took a capture")

            # The active-window source shows the container again after the copy, and the
            # page is made anew.
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_file(shot)
            kelvora.wait_until(lambda: kelvora.control_state(WIZARD, IDC_WIZARD_CAPTURE)["visible"], 10,
                               "the key trigger's page back after the capture")
            self.assert_key_log_keeps_the_keyboard("after a capture")
            self.type_space(log, "after a capture")
            self.assertEqual(self.files(), ["keys.log", "shot.bmp"], "Space took a capture")

            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()


if __name__ == "__main__":
    kelvora.main()
