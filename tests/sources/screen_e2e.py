"""The whole-screen and active-window sources in the real kvor.exe under Wine: what the
.bmp file holds with and without "hide this window on capture", and the active window
whole or only its client area."""
import os

from PIL import Image

import kelvora
from kelvora import ACTIVE_WINDOW, BITMAP, IMMEDIATE, WHOLE_SCREEN

IDOK = 1


class ScreenSourcesEndToEnd(kelvora.ScratchFolder):
    def setUp(self):
        super().setUp()
        self.file = self.path("shot.bmp")

    def run_session(self, what, **values):
        """One immediate session into self.file; returns the image and the main
        dialog's window rectangle."""
        registry = {"lastWhatSelection": what, "lastHowSelection": IMMEDIATE, "lastToSelection": BITMAP,
                    "fileName": kelvora.winpath(self.file), "mouse": 0}
        registry.update(values)
        with kelvora.Kelvora(registry) as app:
            dialog = kelvora.find_window(app.title)[2]
            app.click(IDOK)
            kelvora.wait_file(self.file)
            kelvora.wait_session_end()
            with Image.open(self.file) as image:
                return image.convert("RGB"), dialog

    def test_whole_screen_shows_what_is_under_a_hidden_dialog(self):
        for hide in (1, 0):
            with self.subTest(hide=hide), kelvora.Pattern(40, 30, 400, 300) as pattern:
                image, dialog = self.run_session(WHOLE_SCREEN, hide=hide)
                self.assertEqual(image.size, (1024, 768))
                self.assertLess(dialog[0], 440, "the dialog does not stand over the pattern")
                mismatches = pattern.mismatches(image)
                if hide:
                    self.assertEqual(mismatches, [], "the hidden dialog or the container is in the image")
                else:
                    self.assertNotEqual(mismatches, [], "the visible dialog is missing from the image")
                os.remove(self.file)

    def test_active_window_whole_or_client_area(self):
        # Without hiding, the active window is the main dialog itself.
        whole, dialog = self.run_session(ACTIVE_WINDOW, hide=0, clientCapture=0)
        self.assertEqual(whole.size, (dialog[2] - dialog[0], dialog[3] - dialog[1]))
        os.remove(self.file)
        client, _ = self.run_session(ACTIVE_WINDOW, hide=0, clientCapture=1)
        self.assertLess(client.size[0], whole.size[0])
        self.assertLess(client.size[1], whole.size[1] - 10, "the title bar is in the client image")
        self.assertGreaterEqual(client.size[0], whole.size[0] - 10)
        # The client area is the lower part of the whole window, without the frame.
        border = (whole.size[0] - client.size[0]) // 2
        top = whole.size[1] - client.size[1] - border
        self.assertEqual(whole.crop((border, top, border + 40, top + 40)).tobytes(),
                         client.crop((0, 0, 40, 40)).tobytes())


if __name__ == "__main__":
    kelvora.main()
