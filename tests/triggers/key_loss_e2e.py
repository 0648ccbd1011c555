"""Keys typed into another program while the main dialog is open, with the real kvor.exe
and hook.dll under Wine, against the key log (keylog.exe).

With no session and no key box in use, the hook passes every key on, so the program in
front gets them all. Under Wine's virtual desktop without a window manager there is one
case where it does not, for any program and not only for kvor.exe: Wine's X11 driver
gives the X keyboard focus to a window it activates with the time of the last message
its thread took from its queue, and the X server refuses a focus change older than the
last one. A window whose thread took none since another program showed a window at
start (kvor.exe's dialog, or plainwindow.exe: a window and nothing else) does not get
the X focus back when it is clicked: Wine reports it in front, but X sends the keys to
the other program's window, whose thread has no focus, and Wine drops them. They come
back when that program ends. Moving the pointer inside the window before the click gives
its thread a fresh input message, and the keys reach it (README, Limits of this test bed).

A box that tells of a failed capture takes the keyboard from the program the user works
in; once it is answered, that program is in front again and gets the keys.
"""
import os
import subprocess

import kelvora

PLAIN_WINDOW = "Kelvora plain window"
KEY_LOG = kelvora.KEY_LOG
IDOK = 1

VK_TAB, VK_RETURN, VK_SHIFT, VK_ESCAPE, VK_SNAPSHOT, VK_F5 = 9, 13, 16, 27, 44, 116


class PlainWindow:
    """plainwindow.exe: a window shown at start, no hook."""

    def __enter__(self):
        self.proc = subprocess.Popen([kelvora.WINE, kelvora.bin_path("plainwindow.exe")],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        kelvora.wait_until(lambda: kelvora.foreground()[2] == PLAIN_WINDOW, 10, "the plain window in front")
        return self

    def __exit__(self, *exc):
        kelvora.stop_wintool(self.proc, PLAIN_WINDOW)


class KeyLossEndToEnd(kelvora.ScratchFolder):
    def key_log(self):
        log = kelvora.KeyLog(self.path("keys.log"))
        self.addCleanup(log.stop)
        return log

    def test_keys_typed_into_another_program_reach_it_while_the_main_dialog_is_open(self):
        log = self.key_log()
        log.used_before()
        # No stored settings: the key trigger's page is shown and its start box had the
        # focus while the dialog was built.
        with kelvora.Kelvora() as app:
            log.bring_to_front(move_first=True)
            # Escape would close the dialog, PRINTSCREEN is the stored start key, SHIFT+F5 the
            # test preset's: with no session running, all of them belong to the key log.
            kelvora.key("b", "Tab", "Escape", "Print")
            kelvora.press(kelvora.START_KEYS)
            kelvora.key("Return")
            log.wait_for(f"up {VK_RETURN}", "the last key in the key log")
            events = log.lines()
            for vk in (ord("B"), VK_TAB, VK_ESCAPE, VK_SNAPSHOT, VK_SHIFT, VK_F5, VK_RETURN):
                self.assertIn(f"down {vk}", events)
                self.assertIn(f"up {vk}", events)
            self.assertTrue(app.running(), "Escape reached the main dialog")
            self.assertTrue(kelvora.find_window(app.title)[1], "the main dialog is no longer shown")
            self.assertFalse(kelvora.wizard_exists(), "a key started a session")

    def keys_arriving_while(self, other, name):
        """Uses a fresh key log, starts `other` (a context manager), brings the log back to
        the front without moving the pointer and types B and Escape; returns those of
        them that reached the log, once a key typed after `other` has ended has."""
        log = kelvora.KeyLog(self.path(f"{name.split()[0]}.log"))
        try:
            log.used_before()
            with other():
                log.bring_to_front(move_first=False)
                kelvora.key("b", "Escape")
            # Nothing shows keys that go nowhere: a key typed after the program has ended
            # shows that the log reads its keys again, and the earlier ones came before it.
            kelvora.key("d")
            log.wait_for(f"up {ord('D')}", f"a key typed after the {name} has ended")
            events = log.lines()
        finally:
            log.stop()
        return [e for e in events if e in (f"down {ord('B')}", f"down {VK_ESCAPE}")]

    def test_wine_limit_a_window_shown_later_keeps_the_keys_of_one_used_before(self):
        """Keys typed into a program used before kvor.exe started, after clicking it
        without moving the pointer, are lost by Wine and not by the program: kvor.exe
        loses exactly the keys that a window with no hook loses, and the program used
        before reads its keys again once the other has ended."""
        if self.keys_arriving_while(PlainWindow, "plain window"):
            self.skipTest("this Wine passes the keys on to the key log: the limit noted in README no longer holds")
        self.assertEqual(self.keys_arriving_while(kelvora.Kelvora, "kvor.exe"), [],
                         "kvor.exe lets keys through where a plain window does not")

    def test_after_a_failure_box_the_program_in_front_before_gets_the_keys_again(self):
        """A hidden key session whose captures cannot be written: each box takes the
        keyboard from the program the user types in, and once Enter has answered it
        that program is in front again with the keys, the start key captures again and
        the stop key ends the session."""
        log = self.key_log()
        log.used_before()
        shot = os.path.join(self.path("missing"), "shot.bmp")
        registry = {"lastWhatSelection": kelvora.WHOLE_SCREEN, "lastToSelection": kelvora.BITMAP,
                    "fileName": kelvora.winpath(shot), "hide": 1, "mouse": 0, **kelvora.KEY_SESSION}
        with kelvora.Kelvora(registry) as app:
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")
            kelvora.wait_until(lambda: not kelvora.find_window(app.title)[1], 5, "the main dialog hidden")
            log.bring_to_front(move_first=True)
            kelvora.key("a")
            log.wait_for(f"up {ord('A')}", "a key typed into the key log during the session")
            for capture, letter in ((1, "B"), (2, "C")):
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_until(lambda: kelvora.message_boxes(app.title), 10, f"the stop box of capture {capture}")
                kelvora.key("Return")
                kelvora.wait_until(lambda: not kelvora.message_boxes(app.title), 5, "the box answered by Enter")
                kelvora.wait_until(lambda: kelvora.foreground()[2] == KEY_LOG, 5,
                                   f"the key log in front again after box {capture} (front: {kelvora.foreground()})")
                kelvora.key(letter.lower())
                log.wait_for(f"up {ord(letter)}", f"a key typed after box {capture} in the key log")
            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()
        self.assertEqual(self.files(), ["keys.log"])


if __name__ == "__main__":
    kelvora.main()
