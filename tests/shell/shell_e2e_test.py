"""kvor.exe from start to end: loading the hook library, the main dialog's title,
lists, check boxes and pages as the registry left them, the step pictures on the
screen, and closing. Real kvor.exe under Wine, real keys and clicks from xdotool."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from PIL import Image

import kelvora
from kelvora import HOW_ENTRIES, TO_ENTRIES, WHAT_ENTRIES

TITLE = kelvora.MAIN_TITLE
WHAT, HOW, TO = 1001, 1004, 1005
HIDE, MOUSE = 1002, 1003
STEPS = (1023, 1024, 1025)
FIXED_POSITION = 1007  # a check box of the area page
CAPTURE = 1
CANCEL = 2
WIZARD = kelvora.WIZARD_TITLE


def client_origin(title):
    returncode, stdout, _ = kelvora.run_tool("shell_probe.exe", "client", title)
    if returncode != 0:
        raise AssertionError(f"no window {title!r}")
    x, y = stdout.split()
    return int(x), int(y)


def visible_pages(title):
    """Client positions of the visible child dialogs (the pages) of the main dialog, one
    entry per page, so that a page left visible under another shows twice."""
    ox, oy = client_origin(title)
    pages = []
    for child in kelvora.children(title):
        if child.cls == "#32770" and child.visible:
            pages.append((child.rect[0] - ox, child.rect[1] - oy))
    return sorted(pages, key=lambda p: p[1])


def page_control_visible(title, cid):
    """Whether a control of one of the pages (a grandchild of the dialog) is visible."""
    for child in kelvora.children(title):
        if child.id == cid:
            return child.visible
    raise AssertionError(f"no control {cid} in {title!r}")


def error_boxes():
    return [w.title for w in kelvora.windows() if w.visible and w.title.startswith("Error opening file: ")]


class Run:
    """kvor.exe copied into a fresh folder with the chosen hook library, started from
    `cwd` (the folder itself unless given); the stand-in libraries note their calls in
    hook.log of the folder."""

    def __init__(self, hook=None, img=True, cwd=None, plant=None):
        self.dir = tempfile.mkdtemp(prefix="kelvora-shell-")
        shutil.copy(kelvora.bin_path("kvor.exe"), self.dir)
        if hook:
            shutil.copy(kelvora.bin_path(hook), os.path.join(self.dir, "hook.dll"))
        if img:
            shutil.copytree(os.path.join(kelvora.BIN, "img"), os.path.join(self.dir, "img"))
        self.cwd = cwd or self.dir
        if plant:
            shutil.copy(kelvora.bin_path(plant), os.path.join(self.cwd, "hook.dll"))
        self.log = os.path.join(self.dir, "hook.log")
        env = dict(os.environ, KELVORA_HOOK_LOG=kelvora.winpath(self.log))
        self.proc = subprocess.Popen([kelvora.WINE, kelvora.winpath(os.path.join(self.dir, "kvor.exe"))],
                                     cwd=self.cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def calls(self):
        """The stand-in's notes: call names only, with the library's folder checked."""
        if not os.path.exists(self.log):
            return []
        out = []
        with open(self.log, encoding="latin-1") as log:
            lines = log.read().splitlines()
        for line in lines:
            what, _, module = line.partition(" ")
            out.append(what if module.lower() == kelvora.winpath(os.path.join(self.dir, "hook.dll")).lower()
                       else f"{what} from {module}")
        return out

    def wait_window(self):
        kelvora.wait_until(lambda: kelvora.window_exists(TITLE) or self.proc.poll() is not None, 20, "main dialog")
        self.assert_running()

    def assert_running(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"kvor.exe ended with {self.proc.returncode}")

    def close(self):
        if self.proc.poll() is None:
            kelvora.wintool("close", TITLE, check=False)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        shutil.rmtree(self.dir, ignore_errors=True)


class StartAndStop(unittest.TestCase):
    def test_without_hook_library_ends_at_once_and_loads_no_planted_copy(self):
        # A hook.dll in the current folder must not be taken for the missing one.
        plant_dir = tempfile.mkdtemp(prefix="kelvora-plant-")
        run = Run(hook=None, cwd=plant_dir, plant="stand_in_hook_with_attach.dll")
        try:
            self.assertEqual(run.proc.wait(15), 0)
            self.assertEqual(run.calls(), [])
            self.assertFalse(kelvora.window_exists(TITLE))
        finally:
            run.close()
            shutil.rmtree(plant_dir, ignore_errors=True)

    def test_hook_library_without_attachDll_ends_at_once(self):
        run = Run(hook="stand_in_hook_no_attach.dll")
        try:
            self.assertEqual(run.proc.wait(15), 0)
            self.assertEqual(run.calls(), ["load", "unload"])
            self.assertFalse(kelvora.window_exists(TITLE))
        finally:
            run.close()

    def test_closing_calls_freeDll_once_before_the_unload(self):
        # attachDll and freeDll come from one thread, not the program's first one (the
        # stand-in names the calls otherwise).
        ways = {"Escape key": lambda: kelvora.key("Escape"),
                "Cancel button": lambda: kelvora.click_control(TITLE, CANCEL)}
        for way, close in ways.items():
            with self.subTest(way):
                run = Run(hook="stand_in_hook_with_attach.dll")
                try:
                    run.wait_window()
                    self.assertEqual(run.calls(), ["load", "attachDll"])
                    kelvora.wait_until(lambda: kelvora.foreground()[2] == TITLE, 10, "the dialog in front")
                    close()
                    self.assertEqual(run.proc.wait(15), 0)
                    self.assertEqual(run.calls(), ["load", "attachDll", "freeDll", "unload"])
                    self.assertFalse(kelvora.window_exists(TITLE))
                finally:
                    run.close()

    def test_missing_step_pictures_give_three_boxes_at_the_first_paint_only(self):
        run = Run(hook="stand_in_hook_with_attach.dll", img=False)
        try:
            run.wait_window()
            for n in (1, 2, 3):
                box = f"Error opening file: img\\STEP{n}.GIF"
                kelvora.find_window(box, 10)
                self.assertEqual(error_boxes(), [box])
                kelvora.wait_until(lambda: kelvora.foreground()[2] == box, 10, f"{box} in front")
                kelvora.key("Return")
                kelvora.wintool("gone", box, 5000)
            # Later paints draw only: uncover the dialog with a list drop-down and repaint.
            kelvora.click_control(TITLE, TO)
            kelvora.key("Escape")
            time.sleep(1.5)
            self.assertEqual(error_boxes(), [])
            run.assert_running()
        finally:
            run.close()


class MainDialog(unittest.TestCase):
    def test_first_start_shows_the_first_entries_unchecked_boxes_and_the_three_pages(self):
        with kelvora.Kelvora() as k:
            self.assertTrue(kelvora.find_window(TITLE)[1])
            self.assertEqual(k.combo(WHAT), (0, WHAT_ENTRIES))
            self.assertEqual(k.combo(HOW), (0, HOW_ENTRIES))
            self.assertEqual(k.combo(TO), (0, TO_ENTRIES))
            self.assertFalse(k.state(HIDE)["checked"])
            self.assertFalse(k.state(MOUSE)["checked"])
            self.assertEqual(visible_pages(TITLE), [(45, 82), (45, 250), (45, 391)])

    def test_stored_selections_pick_their_entries(self):
        cases = [
            ("GIF is not the animated GIF", {"lastToSelection": "Save result as GIF"}, (0, 0, 3), None),
            ("the search starts at the second entry", {"lastToSelection": "Save result as"}, (0, 0, 2), None),
            ("letter case does not count", {"lastWhatSelection": "capture THE ACTIVE window"}, (1, 0, 0), (0, 0)),
            ("no match keeps the first entry",
             {"lastHowSelection": HOW_ENTRIES[1], "lastToSelection": "Save nothing"}, (0, 1, 0), None),
            ("boxes stay clear without a What selection", {"mouse": 1, "hide": 1}, (0, 0, 0), (0, 0)),
            ("boxes follow mouse and hide",
             {"lastWhatSelection": "Capture selected area", "mouse": 1, "hide": 0}, (2, 0, 0), (0, 1)),
            ("missing mouse and hide read as unchecked", {"lastWhatSelection": "Capture selected area"}, (2, 0, 0),
             (0, 0)),
        ]
        for what, registry, selected, boxes in cases:
            with self.subTest(what), kelvora.Kelvora(registry=registry) as k:
                self.assertEqual((k.combo(WHAT)[0], k.combo(HOW)[0], k.combo(TO)[0]), selected)
                if boxes is not None:
                    self.assertEqual((int(k.state(HIDE)["checked"]), int(k.state(MOUSE)["checked"])), boxes)
                self.assertEqual(visible_pages(TITLE), [(45, 82), (45, 250), (45, 391)])
                self.assertEqual(page_control_visible(TITLE, FIXED_POSITION), selected[0] == 2)

    def test_choosing_an_entry_swaps_only_that_lists_page(self):
        with kelvora.Kelvora() as k:
            self.assertFalse(page_control_visible(TITLE, FIXED_POSITION))
            k.select_combo(WHAT, "Capture selected area")
            kelvora.wait_until(lambda: page_control_visible(TITLE, FIXED_POSITION), 5, "the area page")
            self.assertEqual(visible_pages(TITLE), [(45, 82), (45, 250), (45, 391)])
            self.assertEqual(k.combo(HOW)[0], 0)
            self.assertEqual(k.combo(TO)[0], 0)

    def test_step_pictures_are_drawn_centred_over_their_placeholders(self):
        with kelvora.Kelvora() as k:
            time.sleep(0.5)
            shot = kelvora.screenshot()
            if os.environ.get("KELVORA_KEEP"):
                shot.save(os.path.join(k.workdir, "main-dialog.png"))
            for n, cid in zip((1, 2, 3), STEPS):
                with Image.open(os.path.join(kelvora.BIN, "img", f"STEP{n}.GIF")) as picture:
                    transparent = picture.info.get("transparency")
                    indexes = picture.copy() if picture.mode == "P" else None
                    rgb = picture.convert("RGB")
                left, top, right, bottom = k.rect(cid)
                x0 = left + int((right - left - rgb.width) / 2)
                y0 = top + int((bottom - top - rgb.height) / 2)
                bad = 0
                for y in range(rgb.height):
                    for x in range(rgb.width):
                        if indexes is not None and transparent is not None and indexes.getpixel((x, y)) == transparent:
                            continue
                        if shot.getpixel((x0 + x, y0 + y)) != rgb.getpixel((x, y)):
                            bad += 1
                self.assertEqual(bad, 0, f"STEP{n}.GIF differs on the screen in {bad} pixels")
                self.assertFalse(k.state(cid)["visible"], "the placeholder is hidden")


class Sessions(kelvora.ScratchFolder):
    def test_capture_without_a_file_name_says_so_and_starts_nothing(self):
        with kelvora.Kelvora():
            kelvora.wait_until(lambda: kelvora.foreground()[2] == TITLE, 10, "the dialog in front")
            kelvora.key("Return")  # Enter is a click on "Capture"
            kelvora.find_window("Error", 10)
            texts = [child.text for child in kelvora.children("Error")]
            self.assertIn("Please enter a file name!", texts)
            kelvora.wait_until(lambda: kelvora.foreground()[2] == "Error", 10, "the box in front")
            kelvora.key("Return")
            kelvora.wintool("gone", "Error", 5000)
            self.assertFalse(kelvora.window_exists(WIZARD))
            self.assertTrue(kelvora.find_window(TITLE)[1])
            values = kelvora.reg_values()
            self.assertEqual(values.get("lastWhatSelection"), WHAT_ENTRIES[0])
            self.assertEqual(values.get("lastHowSelection"), HOW_ENTRIES[0])
            for name in ("lastToSelection", "mouse", "hide"):
                self.assertNotIn(name, values)

    def test_key_session_hides_the_dialog_and_captures_neither_window(self):
        target = self.path("whole.bmp")
        # The file-name edit shares its id with the key page's stop edit: preset it.
        registry = {"lastToSelection": TO_ENTRIES[0], "fileName": kelvora.winpath(target)}
        with kelvora.Kelvora(registry=registry) as k:
            k.set_check(HIDE, True)
            k.click(CAPTURE)
            kelvora.wait_until(lambda: not kelvora.find_window(TITLE)[1], 10, "the main dialog hidden")
            _, visible, wizard = kelvora.find_window(WIZARD, 10)
            self.assertTrue(visible)
            self.assertEqual(wizard[:2], (0, 0))
            self.assertEqual(kelvora.reg_get("hide"), 1)
            self.assertEqual(kelvora.reg_get("mouse"), 0)

            kelvora.activate_wizard()
            kelvora.key("Print")  # the default start combination
            kelvora.wait_file(target)
            kelvora.wait_until(lambda: kelvora.find_window(TITLE)[1], 10, "the main dialog shown again")
            kelvora.wait_until(lambda: not kelvora.window_exists(WIZARD), 10, "the container gone")

            with Image.open(target) as captured:
                image = captured.convert("RGB")
            background = kelvora.screenshot().getpixel((1000, 700))
            dialog = kelvora.find_window(TITLE)[2]
            for name, (left, top, right, bottom) in (("wizard", wizard), ("dialog", dialog)):
                colours = set(image.crop((left, top, right, bottom)).getdata())
                self.assertEqual(colours, {background}, f"the {name} is in the capture")

    def test_closing_the_dialog_during_a_session_ends_the_program(self):
        registry = {"lastToSelection": TO_ENTRIES[0], "fileName": kelvora.winpath(self.path("x.bmp"))}
        with kelvora.Kelvora(registry=registry) as k:
            k.click(CAPTURE)  # the key trigger with its default start combination
            kelvora.find_window(WIZARD, 10)
            self.assertTrue(kelvora.find_window(TITLE)[1], "the dialog stays visible without hide")
            k.click(CANCEL)
            self.assertEqual(k.wait_exit(15), 0)
            self.assertFalse(kelvora.window_exists(WIZARD))
            self.assertFalse(kelvora.window_exists(TITLE))


if __name__ == "__main__":
    kelvora.main()
