"""The area and control sources in the real kvor.exe with the real hook.dll under Wine,
driven by real pointer input: a dragged area lands in the .bmp file pixel for pixel,
the band shows while dragging and leaves nothing behind, a click without a drag gives
no image, a picked control is copied without the cursor, and a pick still ends its
session when another source was chosen in the What list while it ran."""
import os
import subprocess
import time

from PIL import Image, ImageChops

import kelvora
from kelvora import AREA, BITMAP, CONTROL, IMMEDIATE, WHOLE_SCREEN

WIZARD = kelvora.WIZARD_TITLE
FORM = kelvora.FORM_TITLE
PEER = "hook peer"
IDOK = 1
IDC_WHAT_COMBO = 1001
IDC_STOP_AFTER_FIRST = 1020
IDC_X_POSITION, IDC_Y_POSITION, IDC_HEIGHT, IDC_WIDTH = 1009, 1010, 1011, 1012

IDC_CAPTURE_MOUSE = 1003
IDC_WIZARD_CAPTURE = 1030



def button_messages(log):
    """The mouse-button messages that hook_peer logged, in order."""
    with open(log) as lines:
        return [line.strip() for line in lines if "BUTTON" in line]


class SelectingSession(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.file = self.path("shot.bmp")

    def preset(self, what, **values):
        registry = {"lastWhatSelection": what, "fixedPosition": 0, "fixedDimensions": 0, "xPosition": 7,
                    "yPosition": 8, "width": 9, "height": 10, "lastHowSelection": IMMEDIATE, "lastToSelection": BITMAP,
                    "fileName": kelvora.winpath(self.file), "hide": 1, "mouse": 0}
        registry.update(values)
        return registry

    def start_selection(self, app):
        kelvora.move_to(900, 700)
        app.click(IDOK)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
        kelvora.wait_until(lambda: not kelvora.find_window(app.title)[1], 5, "the main dialog hidden")
        time.sleep(0.5)

    def pick(self, app, x, y):
        """Moves onto (x, y) from outside, waits for the frame and clicks there."""
        kelvora.move_to(x - 3, y - 2)
        time.sleep(0.4)
        kelvora.move_to(x, y)
        time.sleep(0.5)
        framed = kelvora.screenshot()
        kelvora.click_at(x, y)
        kelvora.wait_file(self.file)
        return framed


class SelectingSourcesEndToEnd(SelectingSession):
    def test_dragged_area_is_the_file_and_the_page_shows_it(self):
        with kelvora.Pattern(40, 30, 400, 300) as pattern, kelvora.Kelvora(self.preset(AREA)) as app:
            self.start_selection(app)
            kelvora.move_to(200, 150)
            time.sleep(0.5)
            before = kelvora.screenshot()
            kelvora.xdo("mousedown", "1")
            for x, y in ((180, 130), (140, 90), (100, 50)):
                kelvora.move_to(x, y)
                time.sleep(0.2)
            time.sleep(0.5)
            during = kelvora.screenshot()
            kelvora.xdo("mouseup", "1")
            kelvora.wait_file(self.file)

            image = Image.open(self.file).convert("RGB")
            self.assertEqual(image.size, (100, 100))
            self.assertIsNone(ImageChops.difference(image, before.crop((100, 50, 200, 150))).getbbox(),
                              "the file is not the dragged region of the screen")
            self.assertEqual(pattern.mismatches(before), [], "the pattern was not on the screen")

            # The band: hatch outside the selection, the inside untouched but for its labels.
            self.assertGreater(kelvora.differing_pixels(before, during, (250, 200, 430, 320)), 1000, "no hatch")
            self.assertEqual(kelvora.differing_pixels(before, during, (101, 51, 130, 70)), 0,
                             "the band's inside changed")

            app.wait_session_back()
            time.sleep(0.5)
            after = kelvora.screenshot()
            dialog = kelvora.find_window(app.title)[2]
            self.assertEqual(kelvora.differing_pixels(before, after, (40, 30, 440, 330), [dialog]), 0,
                             "the band left pixels behind")
            self.assertEqual([app.text(i) for i in (IDC_X_POSITION, IDC_Y_POSITION, IDC_WIDTH, IDC_HEIGHT)],
                             ["100", "50", "100", "100"])
            self.assertEqual(kelvora.reg_get("xPosition"), 7, "the store keeps its values until the next session")

    def test_fixed_size_or_fixed_start_shapes_the_dragged_area(self):
        # (preset, press, release) -> the area copied
        cases = [
            (dict(fixedDimensions=1, width=120, height=80), (150, 100), (170, 120), (170, 120, 290, 200)),
            (dict(fixedPosition=1, xPosition=300, yPosition=250), (100, 100), (180, 120), (180, 120, 300, 250)),
        ]
        for values, press_at, release_at, area in cases:
            with self.subTest(values=values), kelvora.Pattern(40, 30, 400, 300), \
                    kelvora.Kelvora(self.preset(AREA, **values)) as app:
                self.start_selection(app)
                kelvora.move_to(*press_at)
                time.sleep(0.4)
                before = kelvora.screenshot()
                kelvora.xdo("mousedown", "1")
                kelvora.move_to(release_at[0] - 5, release_at[1] - 5)
                time.sleep(0.3)
                kelvora.move_to(*release_at)
                time.sleep(0.4)
                kelvora.xdo("mouseup", "1")
                kelvora.wait_file(self.file)
                with Image.open(self.file) as image:
                    self.assertIsNone(ImageChops.difference(image.convert("RGB"), before.crop(area)).getbbox(),
                                      f"the file is not the area {area}")
                app.wait_session_back()
                os.remove(self.file)

    def test_click_without_drag_gives_no_image_and_an_empty_size(self):
        with kelvora.Kelvora(self.preset(AREA)) as app:
            self.start_selection(app)
            kelvora.move_to(300, 250)
            time.sleep(0.3)
            kelvora.click_at(300, 250)
            app.wait_session_back()
            self.assertFalse(os.path.exists(self.file))
            self.assertEqual([app.text(i) for i in (IDC_X_POSITION, IDC_Y_POSITION, IDC_WIDTH, IDC_HEIGHT)],
                             ["300", "250", "0", "0"])

    def test_both_fixed_copies_at_once_with_the_pointer_where_it_stands(self):
        # The area lies under the Capture button, where the pointer stays for the copy.
        preset = self.preset(AREA, fixedPosition=1, fixedDimensions=1, xPosition=400, yPosition=20, width=120,
                             height=90, mouse=1)
        with kelvora.Pattern(380, 10, 200, 150) as pattern, kelvora.Kelvora(preset) as app:
            button = app.rect(IDOK)
            px, py = (button[0] + button[2]) // 2 - 400, (button[1] + button[3]) // 2 - 20
            self.assertTrue(0 <= px < 120 and 0 <= py < 90, "the Capture button is not over the area")
            app.click(IDOK)
            kelvora.wait_file(self.file)
            app.wait_session_back()
            image = Image.open(self.file).convert("RGB")
            self.assertEqual(image.size, (120, 90))
            # Pattern pixel (qx, qy) stands at screen (380 + qx, 10 + qy); the file starts at (400, 20).
            cursor = [(x, y) for y in range(90) for x in range(120)
                      if image.getpixel((x, y)) != pattern.expected(x + 20, y + 10)]
            self.assertTrue(cursor, "no cursor drawn")
            self.assertTrue(all(px - 4 <= x < px + 32 and py - 4 <= y < py + 32 for x, y in cursor),
                            f"pixels away from the pointer at ({px}, {py}) of the file differ: {cursor[:5]}")

    def test_control_under_the_pointer_is_framed_and_copied_at_its_window_rectangle(self):
        form = kelvora.start_wintool("form", 120)
        try:
            kelvora.find_window(FORM)
            with kelvora.Kelvora(self.preset(CONTROL)) as app:
                button = kelvora.control_rect(FORM, 1001)
                self.start_selection(app)
                before = kelvora.screenshot()
                framed = self.pick(app, (button[0] + button[2]) // 2, (button[1] + button[3]) // 2)
                ring = (button[0] - 2, button[1] - 2, button[2] + 2, button[3] + 2)
                self.assertGreater(kelvora.differing_pixels(before, framed, ring, [button]), 200,
                                   "no frame around the button")
                self.assertEqual(kelvora.differing_pixels(before, framed, button), 0, "the frame covers the button")
                image = Image.open(self.file).convert("RGB")
                self.assertEqual(image.size, (button[2] - button[0], button[3] - button[1]))
                app.wait_session_back()
        finally:
            kelvora._end(form, FORM)

    def test_quick_click_that_picks_a_button_does_not_press_it(self):
        # xdotool's click sends the release right behind the press, so the pick is
        # copied and the hook disarmed while the release may still be on its way.
        form = kelvora.start_wintool("form", 120)
        try:
            kelvora.find_window(FORM)
            button = kelvora.control_rect(FORM, 1001)
            centre = ((button[0] + button[2]) // 2, (button[1] + button[3]) // 2)
            for _ in range(3):
                with kelvora.Kelvora(self.preset(CONTROL)) as app:
                    self.start_selection(app)
                    unpressed = kelvora.screenshot().crop(button)
                    self.pick(app, *centre)
                    app.wait_session_back()
                    self.assertEqual(kelvora.control_text(FORM, 1001), "not clicked", "the pick clicked the button")
                    image = Image.open(self.file).convert("RGB")
                    self.assertIsNone(ImageChops.difference(image, unpressed).getbbox(),
                                      "the copy is not the button as it stood, unpressed")
                os.remove(self.file)
            # The button kept nothing of the picks: a plain click presses it once.
            kelvora.click_at(*centre)
            kelvora.wait_until(lambda: kelvora.control_text(FORM, 1001) == "clicked 1", 5, "a click after the picks")
        finally:
            kelvora._end(form, FORM)

    def test_quick_clicks_that_pick_a_window_never_reach_it(self):
        # hook_peer logs every mouse message its window receives.
        log = self.path("peer.log")
        with kelvora.Kelvora(self.preset(CONTROL)) as app:
            self.start_selection(app)
            peer = subprocess.Popen([kelvora.WINE, kelvora.bin_path("hook_peer.exe"), "window", kelvora.winpath(log)],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                kelvora.find_window(PEER)
                picks = 0
                for picks in range(1, 4):
                    self.pick(app, 500, 350)
                    app.wait_session_back()
                    os.remove(self.file)
                    if picks < 3:
                        self.start_selection(app)
                self.assertEqual(button_messages(log), [], f"{picks} picks by quick clicks reached the picked window")
                # Disarmed, the hook lets a click through whole.
                kelvora.click_at(600, 450)
                kelvora.wait_until(lambda: len(button_messages(log)) >= 2, 5, "the peer logging a plain click")
                self.assertEqual(button_messages(log), ["WM_LBUTTONDOWN 1", "WM_LBUTTONUP 0"])
            finally:
                kelvora._end(peer, PEER)

    def test_picked_window_is_copied_exactly_and_without_the_cursor(self):
        with kelvora.Pattern(300, 200, 240, 160) as pattern, kelvora.Kelvora(self.preset(CONTROL, mouse=1)) as app:
            self.start_selection(app)
            self.pick(app, 420, 280)
            image = Image.open(self.file).convert("RGB")
            self.assertEqual(image.size, (240, 160))
            self.assertEqual(pattern.mismatches(image, (0, 0)), [], "not the pattern window, or with the cursor")
            app.wait_session_back()


    def test_container_keeps_clear_of_the_pointer_and_of_the_band(self):
        with kelvora.Kelvora(self.preset(AREA)) as app:
            self.start_selection(app)
            for x, y in ((100, 80), (110, 85), (120, 90)):
                kelvora.move_to(x, y)
                time.sleep(0.4)
            _, visible, rect = kelvora.find_window(WIZARD)
            self.assertTrue(visible, "the container did not come out of the pointer's way")
            self.assertFalse(rect[0] <= 120 < rect[2] and rect[1] <= 90 < rect[3], f"still under the pointer: {rect}")
            kelvora.move_to(300, 300)
            time.sleep(0.3)
            kelvora.xdo("mousedown", "1")
            for x, y in ((250, 400), (120, 700), (60, 740)):
                kelvora.move_to(x, y)
                time.sleep(0.4)
            band = (60, 300, 300, 740)
            _, visible, rect = kelvora.find_window(WIZARD)
            overlap = max(rect[0], band[0]) < min(rect[2], band[2]) and max(rect[1], band[1]) < min(rect[3], band[3])
            self.assertFalse(visible and overlap, f"the container {rect} stands on the band {band}")
            kelvora.xdo("mouseup", "1")
            kelvora.wait_file(self.file)
            with Image.open(self.file) as image:
                self.assertEqual(image.size, (240, 440))
            app.wait_session_back()

    def test_session_stopped_during_a_selection_gives_the_mouse_back(self):
        preset = self.preset(AREA, **kelvora.KEY_SESSION)
        app = kelvora.Kelvora(preset).launch()
        try:
            # Queried while the key page starts up, the program stops answering window
            # queries for a while: look for it only once it stands.
            time.sleep(4)
            app.wait_main()
            app.click(IDOK)
            kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
            time.sleep(0.5)
            kelvora.activate_wizard()
            kelvora.press(kelvora.START_KEYS)  # the selection begins: the mouse hook is armed
            # The area's page replaces the key trigger's page with its Capture button.
            kelvora.wait_until(lambda: kelvora.wintool("rect", WIZARD, IDC_WIZARD_CAPTURE, check=False) is None, 5,
                               "the area's wizard page")
            kelvora.press(kelvora.STOP_KEYS)
            app.wait_session_back()
            self.assertFalse(app.state(IDC_CAPTURE_MOUSE)["checked"])
            kelvora.click_control(app.title, IDC_CAPTURE_MOUSE)
            kelvora.wait_until(lambda: app.state(IDC_CAPTURE_MOUSE)["checked"], 5, "the click on the check box")
            self.assertFalse(os.path.exists(self.file), "a stopped selection wrote an image")
        finally:
            app.stop()


class WhatChangedDuringSession(SelectingSession):
    def test_pick_ends_the_session_after_another_source_was_chosen_during_it(self):
        # The session's source and the entry chosen in the What list while it runs:
        # the pick still belongs to the session's source.
        cases = [(AREA, WHOLE_SCREEN), (CONTROL, AREA)]
        x, y, w, h = 560, 300, 240, 160
        for source, chosen in cases:
            # The main dialog stays in view, and only the first capture ends the session.
            preset = self.preset(source, hide=0, **kelvora.KEY_SESSION)
            preset["stopKeyRadio"] = IDC_STOP_AFTER_FIRST
            with self.subTest(source=source, chosen=chosen), kelvora.Pattern(x, y, w, h) as pattern, \
                    kelvora.Kelvora(preset) as app:
                app.click(IDOK)
                kelvora.wait_until(kelvora.wizard_exists, 10, "the wizard container")
                # The wizard stands over the list: the keys choose, from the Capture button
                # past Cancel to the list, as a keyboard user does.
                kelvora.key("Tab", "Tab")
                kelvora.wait_until(lambda: app.state(IDC_WHAT_COMBO)["focused"], 5, "the What list focused")
                entry = kelvora.WHAT_ENTRIES.index(chosen)
                kelvora.key("Home", *["Down"] * entry)
                kelvora.wait_until(lambda: app.combo(IDC_WHAT_COMBO)[0] == entry, 5, f"{chosen!r} chosen")
                # The pointer is still over the main dialog: the keys reach the program.
                kelvora.press(kelvora.START_KEYS)
                kelvora.wait_until(lambda: kelvora.key_page_button() is None, 5, "the source's wizard page")
                time.sleep(0.5)
                if source == AREA:
                    # The whole pattern, from its top-left pixel to just past its bottom-right one.
                    kelvora.move_to(x, y)
                    time.sleep(0.4)
                    kelvora.xdo("mousedown", "1")
                    kelvora.move_to(x + w // 2, y + h // 2)
                    time.sleep(0.3)
                    kelvora.move_to(x + w, y + h)
                    time.sleep(0.4)
                    kelvora.xdo("mouseup", "1")
                    kelvora.wait_file(self.file)
                else:
                    self.pick(app, x + w // 2, y + h // 2)
                with Image.open(self.file) as image:
                    self.assertEqual(image.size, (w, h))
                    self.assertEqual(pattern.mismatches(image.convert("RGB"), (0, 0)), [], "not the pattern")
                app.wait_session_back()
                selected, entries = app.combo(IDC_WHAT_COMBO)
                self.assertEqual(entries[selected], chosen, "the list keeps the entry chosen")
                os.remove(self.file)


if __name__ == "__main__":
    kelvora.main()
