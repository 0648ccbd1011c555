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
"""
import subprocess

import kelvora

KEY_LOG = "Kelvora key log"
PLAIN_WINDOW = "Kelvora plain window"

VK_TAB, VK_RETURN, VK_SHIFT, VK_ESCAPE, VK_SNAPSHOT, VK_F5 = 9, 13, 16, 27, 44, 116


def read_log(path):
    with open(path) as f:
        return f.read().split("\n")


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class KeyLog:
    """keylog.exe writing to `path`; .rect is its window."""

    def __init__(self, path):
        self.path = path
        self.proc = subprocess.Popen([kelvora.WINE, kelvora.bin_path("keylog.exe"), kelvora.winpath(path)],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        _, _, self.rect = kelvora.find_window(KEY_LOG)

    def lines(self):
        return read_log(self.path)

    def has(self, event):
        return event in self.lines()

    def wait_for(self, event, what):
        kelvora.wait_until(lambda: self.has(event), 5, what)

    def bring_to_front(self, move_first):
        """Clicks the log's centre; with move_first the pointer first moves inside the log,
        so that its thread takes an input message of this moment before the click."""
        x, y = centre(self.rect)
        if move_first:
            kelvora.move_to(x + 20, y + 20)
        kelvora.click_at(x, y)
        kelvora.wait_until(lambda: kelvora.foreground()[2] == KEY_LOG, 5, "the key log in front")

    def used_before(self):
        """Clicks the log and types into it: a program the user worked in."""
        self.bring_to_front(move_first=False)
        kelvora.key("a")
        self.wait_for(f"up {ord('A')}", "the first key in the key log")

    def stop(self):
        kelvora.stop_wintool(self.proc, KEY_LOG)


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
        log = KeyLog(self.path("keys.log"))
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
        log = KeyLog(self.path(f"{name.split()[0]}.log"))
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
        """The loss of the issue, shown to be Wine's: kvor.exe loses the same keys as a
        window with no hook, and they come back once it has ended."""
        if self.keys_arriving_while(PlainWindow, "plain window"):
            self.skipTest("this Wine passes the keys on to the key log: the limit noted in README no longer holds")
        self.assertEqual(self.keys_arriving_while(kelvora.Kelvora, "kvor.exe"), [],
                         "kvor.exe lets keys through where a plain window does not")


if __name__ == "__main__":
    kelvora.main()
