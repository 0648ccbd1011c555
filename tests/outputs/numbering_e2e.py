"""Numbered file names of key sessions, with the real kvor.exe under Wine and real key
presses: no image is lost and no other file is moved. A second session into the same
name keeps the first session's files; a press after a failure writes a complete image
once the cause is gone; a file that another program holds, or that stands on a full
disk, is never moved into the series; a file cut off by a full disk is not left behind.
A number that another program takes while the session writes is never written over,
and the plain name is moved to a number only while it is still the session's own file,
whatever a sync client did to its write time; another program's file put in its place
keeps the name, and a box says so.
Every box names the file and gives the system's reason. The images are read back with
Pillow and compared with the test pattern on the screen."""
import ctypes
import os
import pathlib
import select
import shutil
import struct
import time

from PIL import Image

import kelvora
from kelvora import ANIMATED_GIF, BITMAP, PNG, WHOLE_SCREEN

IDOK = 1
# Clear of the main dialog, which opens at the top left.
PATTERN_AT = (600, 100, 256, 128)
ERROR_PATH_NOT_FOUND, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL = 3, 32, 112
IN_CREATE, IN_MOVED_TO = 0x100, 0x80


class NameTaker:
    """Another program that creates `take` (only if it does not exist, as O_EXCL does)
    the moment `watch` appears in folder: Linux tells of the new name at once, while
    the program that made it is still busy with its next file."""

    def __init__(self, folder, watch, take, data):
        self.watch, self.take, self.data = watch, os.path.join(folder, take), data
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(), IN_CREATE | IN_MOVED_TO) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        os.close(self.fd)

    def wait(self, timeout=15):
        """Waits for `watch`, then takes the name; True when it was free and is now ours."""
        pending = b""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if not select.select([self.fd], [], [], max(0.0, end - time.monotonic()))[0]:
                break
            pending += os.read(self.fd, 65536)
            while len(pending) >= 16:
                _, _, _, length = struct.unpack_from("iIII", pending)
                name = pending[16:16 + length].rstrip(b"\0").decode()
                pending = pending[16 + length:]
                if name != self.watch:
                    continue
                try:
                    with open(self.take, "xb") as f:
                        f.write(self.data)
                    return True
                except FileExistsError:
                    return False
        raise AssertionError(f"no {self.watch} within {timeout} s")


class Numbering(kelvora.ScratchFolder):
    def preset(self, path, output=BITMAP):
        """A whole-screen key session (start SHIFT+F5, stop CTRL+F7) into path."""
        registry = {"lastWhatSelection": WHOLE_SCREEN, "lastToSelection": output, "mouse": 0, "hide": 0,
                    "fileName": kelvora.winpath(path)}
        registry.update(kelvora.KEY_SESSION)
        return registry

    def start_session(self, app):
        app.click(IDOK)
        kelvora.wait_until(kelvora.wizard_exists, 10, "the session's wizard")

    def stop_session(self, app):
        kelvora.press(kelvora.STOP_KEYS)
        app.wait_session_back()
        self.assertEqual(kelvora.message_boxes(app.title), [])

    def press_for_image(self, app, path):
        """One press that must write path completely, and show no box."""
        kelvora.press(kelvora.START_KEYS)
        kelvora.wait_written(path, app.title)

    def press_for_box(self, app, path, error=None):
        """One press whose image cannot be written: its box names path and gives a
        reason after it (given the error code, the system's text for it)."""
        kelvora.press(kelvora.START_KEYS)
        text = kelvora.close_box(app.title, 15)
        self.assertIn(f'"{kelvora.winpath(path)}"', text, "the box names the file")
        reason = text.split(f'"{kelvora.winpath(path)}"')[-1].lstrip(" .\n").rstrip()
        self.assertTrue(reason, f"the box gives a reason: {text!r}")
        if error is not None:
            self.assertIn(kelvora.error_text(error), reason, "the box gives the system's reason")
        return text

    def assert_screen_images(self, pattern, *paths):
        size = kelvora.screenshot().size
        for path in paths:
            with Image.open(path) as image:
                image.load()
                self.assertEqual((image.format, image.size), ("BMP", size), path)
                self.assertEqual(pattern.mismatches(image.convert("RGB")), [], path)

    def test_second_session_into_the_same_name_keeps_the_first_sessions_files(self):
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.preset(self.path("shot.bmp"))) as app:
                self.start_session(app)
                for leaf in ("shot.bmp", "shot0002.bmp", "shot0003.bmp"):
                    self.press_for_image(app, self.path(leaf))
                self.stop_session(app)
                first = {leaf: pathlib.Path(self.path(leaf)).read_bytes() for leaf in self.files()}
                self.assertEqual(sorted(first), ["shot0001.bmp", "shot0002.bmp", "shot0003.bmp"])

                # Capture again: the name is kept. The first image takes the plain name;
                # at the second it moves to the first free number, 0004.
                self.start_session(app)
                for leaf in ("shot.bmp", "shot0005.bmp", "shot0006.bmp"):
                    self.press_for_image(app, self.path(leaf))
                self.stop_session(app)
            self.assertEqual(self.files(), [f"shot000{n}.bmp" for n in range(1, 7)])
            for leaf, data in first.items():
                self.assertEqual(pathlib.Path(self.path(leaf)).read_bytes(), data, f"{leaf} of the first session")
            self.assert_screen_images(pattern, *map(self.path, self.files()))

    def test_press_after_the_folder_is_created_writes_a_complete_image(self):
        later = self.path("later")
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.preset(os.path.join(later, "shot.bmp"))) as app:
                self.start_session(app)
                self.press_for_box(app, os.path.join(later, "shot.bmp"), ERROR_PATH_NOT_FOUND)
                os.mkdir(later)
                for leaf in ("shot0002.bmp", "shot0003.bmp"):
                    self.press_for_image(app, os.path.join(later, leaf))
                self.stop_session(app)
            self.assertEqual(sorted(os.listdir(later)), ["shot0002.bmp", "shot0003.bmp"])
            self.assert_screen_images(pattern, *(os.path.join(later, leaf) for leaf in os.listdir(later)))

    def test_file_another_program_holds_is_never_moved_into_the_series(self):
        held = self.path("held.bmp")
        pathlib.Path(held).write_bytes(b"the viewer's picture")
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.HeldFile(held) as holder, kelvora.Kelvora(self.preset(held)) as app:
                self.start_session(app)
                self.press_for_box(app, held, ERROR_SHARING_VIOLATION)
                holder.release()
                self.press_for_image(app, self.path("held0002.bmp"))
                self.assertEqual(self.files(), ["held.bmp", "held0002.bmp"], "the other program's file stays")
                self.press_for_image(app, self.path("held0003.bmp"))
                self.stop_session(app)
            self.assertEqual(self.files(), ["held.bmp", "held0002.bmp", "held0003.bmp"])
            self.assertEqual(pathlib.Path(held).read_bytes(), b"the viewer's picture")
            self.assert_screen_images(pattern, self.path("held0002.bmp"), self.path("held0003.bmp"))

    def test_first_file_held_at_the_second_capture_is_numbered_once_it_is_free(self):
        # The session's first file is held by another program (a viewer) when the second
        # image comes, and let go before the third capture, before the stop key, or not
        # at all. It moves to its number at the first later try that finds it free; one
        # that is never free keeps its name, and the end of the session says so.
        for freed in ("before the third capture", "before the stop key", None):
            with self.subTest(freed=freed):
                folder = self.path(str(freed).replace(" ", "_"))
                os.mkdir(folder)
                at = lambda leaf: os.path.join(folder, leaf)  # noqa: E731
                with kelvora.Pattern(*PATTERN_AT) as pattern:
                    with kelvora.Kelvora(self.preset(at("s.bmp"))) as app:
                        self.start_session(app)
                        self.press_for_image(app, at("s.bmp"))
                        with kelvora.HeldFile(at("s.bmp")) as holder:
                            kelvora.press(kelvora.START_KEYS)
                            text = kelvora.close_box(app.title, 15)
                            for leaf in ("s.bmp", "s0001.bmp"):
                                self.assertIn(f'"{kelvora.winpath(at(leaf))}"', text, "the box names both names")
                            self.assertIn(kelvora.error_text(ERROR_SHARING_VIOLATION), text)
                            kelvora.wait_written(at("s0002.bmp"), app.title)
                            if freed == "before the third capture":
                                holder.release()
                            self.press_for_image(app, at("s0003.bmp"))
                            if freed == "before the stop key":
                                holder.release()
                            kelvora.press(kelvora.STOP_KEYS)
                            if not freed:
                                text = kelvora.close_box(app.title, 15)
                                self.assertIn(f'"{kelvora.winpath(at("s.bmp"))}"', text, "the box names the file")
                                self.assertIn("keeps its name", text)
                            app.wait_session_back()
                            self.assertEqual(kelvora.message_boxes(app.title), [], "no further box")
                    leaves = ["s0001.bmp" if freed else "s.bmp", "s0002.bmp", "s0003.bmp"]
                    self.assertEqual(sorted(os.listdir(folder)), sorted(leaves))
                    self.assert_screen_images(pattern, *map(at, leaves))

    def test_old_file_at_the_name_of_a_capture_cut_off_by_a_full_disk_is_never_moved(self):
        old = self.path("shot.bmp")
        Image.effect_noise((64, 48), 80).convert("RGB").save(old, "BMP")
        before = pathlib.Path(old).read_bytes()
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            # The disk fills up part-way through a write, far below the size of a screen
            # image, then gets room again.
            with kelvora.Kelvora(self.preset(old), file_size_limit=6000) as app:
                self.start_session(app)
                self.press_for_box(app, old, ERROR_DISK_FULL)
                app.set_file_size_limit(None)
                self.press_for_image(app, self.path("shot0002.bmp"))
                self.stop_session(app)
            self.assertEqual(self.files(), ["shot.bmp", "shot0002.bmp"])
            self.assertEqual(pathlib.Path(old).read_bytes(), before, "the user's old picture")
            self.assert_screen_images(pattern, self.path("shot0002.bmp"))

    def test_number_another_program_takes_while_the_session_writes_is_never_written_over(self):
        theirs = b"another program's file"
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora(self.preset(self.path("shot.bmp"))) as app:
                self.start_session(app)
                self.press_for_image(app, self.path("shot.bmp"))
                # The second image's number, free when the press comes, is taken the
                # moment the first file moves to shot0001.bmp.
                with NameTaker(self.out, "shot0001.bmp", "shot0002.bmp", theirs) as other:
                    kelvora.press(kelvora.START_KEYS)
                    self.assertTrue(other.wait(), "the other program found shot0002.bmp free")
                    kelvora.wait_written(self.path("shot0003.bmp"), app.title)
                self.press_for_image(app, self.path("shot0004.bmp"))
                self.stop_session(app)
            self.assertEqual(self.files(), [f"shot000{n}.bmp" for n in range(1, 5)])
            self.assertEqual(pathlib.Path(self.path("shot0002.bmp")).read_bytes(), theirs)
            self.assert_screen_images(pattern, *map(self.path, ("shot0001.bmp", "shot0003.bmp", "shot0004.bmp")))

    def test_plain_file_that_is_no_longer_the_sessions_own_is_left_alone(self):
        # Another program's file put at the name stays there, and one box tells the user
        # that it keeps the name; a name with no file left has nothing to tell.
        def replace_with_a_copy(path):
            # Another program's file, alike to the last byte and the write time.
            copy = path + ".new"
            shutil.copy2(path, copy)
            os.replace(copy, path)

        for change, kept in ((replace_with_a_copy, ["shot.bmp"]), (os.remove, [])):
            with self.subTest(change.__name__):
                folder = self.path(change.__name__)
                os.mkdir(folder)
                at = lambda leaf: os.path.join(folder, leaf)  # noqa: E731
                with kelvora.Pattern(*PATTERN_AT) as pattern:
                    with kelvora.Kelvora(self.preset(at("shot.bmp"))) as app:
                        self.start_session(app)
                        self.press_for_image(app, at("shot.bmp"))
                        change(at("shot.bmp"))
                        theirs = os.stat(at("shot.bmp")) if kept else None
                        if kept:
                            kelvora.press(kelvora.START_KEYS)
                            text = kelvora.close_box(app.title, 15)
                            self.assertIn(f'"{kelvora.winpath(at("shot.bmp"))}"', text, "the box names the file")
                            self.assertIn("keeps its name", text)
                            self.assertIn("a later session that saves under this name will replace it", text)
                            kelvora.wait_written(at("shot0002.bmp"), app.title)
                        else:
                            self.press_for_image(app, at("shot0002.bmp"))
                        self.press_for_image(app, at("shot0003.bmp"))
                        self.stop_session(app)
                    self.assertEqual(sorted(os.listdir(folder)), kept + ["shot0002.bmp", "shot0003.bmp"])
                    if kept:
                        self.assertEqual(os.stat(at("shot.bmp")).st_ino, theirs.st_ino, "the other program's file")
                    self.assert_screen_images(pattern, at("shot0002.bmp"), at("shot0003.bmp"))

    def test_first_file_a_sync_client_gives_the_servers_time_is_numbered(self):
        # The client sets the write time of each new file the moment it is written; the
        # session still knows its first file, and numbers it.
        leaves = ["shot0001.bmp", "shot0002.bmp", "shot0003.bmp"]
        with kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.SyncClient(self.out) as client, kelvora.Kelvora(self.preset(self.path("shot.bmp"))) as app:
                self.start_session(app)
                self.press_for_image(app, self.path("shot.bmp"))
                client.wait_set("shot.bmp")
                for leaf in leaves[1:]:
                    self.press_for_image(app, self.path(leaf))
                self.stop_session(app)
            self.assertEqual(self.files(), leaves)
            self.assertEqual(os.stat(self.path("shot0001.bmp")).st_mtime, 1577836800.0, "the server's time")
            self.assert_screen_images(pattern, *map(self.path, leaves))

    def test_name_at_the_root_of_the_current_drive_keeps_its_numbered_files_there(self):
        # A drive whose root is the scratch folder, with the program's current folder
        # inside it: "\shot.bmp" is at that root. ("/shot.bmp" is not tried here: Wine
        # takes a name that starts with a slash for a path of the Linux file system.)
        program = self.path("program")
        with kelvora.Drive(self.out), kelvora.Pattern(*PATTERN_AT) as pattern:
            with kelvora.Kelvora({**self.preset(self.path("shot.bmp")), "fileName": "\\shot.bmp"},
                                 folder=program) as app:
                self.start_session(app)
                for leaf in ("shot.bmp", "shot0002.bmp", "shot0003.bmp"):
                    self.press_for_image(app, self.path(leaf))
                self.stop_session(app)
                self.assertEqual(sorted(os.listdir(program)), ["hook.dll", "img", "kvor.exe"])
            numbered = [self.path(f"shot000{n}.bmp") for n in (1, 2, 3)]
            self.assertEqual(self.files(), [os.path.basename(path) for path in numbered])
            self.assert_screen_images(pattern, *numbered)

    def test_file_cut_off_by_a_full_disk_is_not_left_behind(self):
        # The .bmp writer takes a write cut short for a full disk; the C library under
        # the PNG writer reports what Wine makes of the size limit, another reason.
        for output, leaves, error in ((BITMAP, ("shot.bmp", "shot0002.bmp"), ERROR_DISK_FULL),
                                      (PNG, ("shot.png", "shot0002.png"), None)):
            with self.subTest(output):
                # The disk fills up far below the size of a screen image in either format.
                with kelvora.Kelvora(self.preset(self.path(leaves[0]), output), file_size_limit=4096) as app:
                    self.start_session(app)
                    for leaf in leaves:
                        self.press_for_box(app, self.path(leaf), error)
                        self.assertEqual(self.files(), [], f"after the image for {leaf}")
                    self.stop_session(app)

    def test_animation_cut_off_by_a_full_disk_is_not_left_behind(self):
        with kelvora.Kelvora(dict(self.preset(self.path("anim.gif"), ANIMATED_GIF), delay=100),
                             file_size_limit=4096) as app:
            self.start_session(app)
            page = kelvora.wait_until(kelvora.key_page_button, 10, "the key trigger's page")
            kelvora.press(kelvora.START_KEYS)
            kelvora.wait_until(lambda: kelvora.replaced_key_page(page), 10, "the page that the frame brings")
            kelvora.press(kelvora.STOP_KEYS)
            text = kelvora.close_box(app.title, 15)
            self.assertIn(f'"{kelvora.winpath(self.path("anim.gif"))}"', text, "the box names the file")
            app.wait_session_back()
        self.assertEqual(self.files(), [])


if __name__ == "__main__":
    kelvora.main()
