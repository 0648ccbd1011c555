"""Checks the Windows package that the build's 'package' target makes: exactly
kvor.exe, hook.dll and the three step pictures, the programs 64-bit PE files with
the program's resources linked in, the pictures unchanged and readable."""
import io
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile

from PIL import Image

SKIP = 77  # CTest's SKIP_RETURN_CODE for this test

bin_dir = os.environ['KELVORA_BIN']
source = os.environ['KELVORA_SOURCE']
package = os.path.join(os.path.dirname(bin_dir), 'kelvora-x86_64-w64-mingw32.zip')
if not os.path.exists(package):
    print('skipped: %s is not built (build the "package" target first)' % package)
    sys.exit(SKIP)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def pe_header(data):
    """(machine, characteristics) of a PE file, or None."""
    if data[:2] != b'MZ':
        return None
    offset = struct.unpack_from('<I', data, 0x3C)[0]
    if data[offset:offset + 4] != b'PE\0\0':
        return None
    machine, _, _, _, _, _, characteristics = struct.unpack_from('<HHIIIHH', data, offset + 4)
    return machine, characteristics


def manifest_of(data):
    """The application manifest linked into a PE file, parsed, or None."""
    start = data.find(b'<assembly ')
    end = data.find(b'</assembly>', start)
    if start < 0 or end < 0:
        return None
    return ET.fromstring(data[start:end + len(b'</assembly>')])


def declares_system_dpi_awareness(manifest):
    """Whether Windows runs the program DPI aware: on a scaled display it is then shown
    the screen in its real pixels, not a smaller virtual screen."""
    path = ('{urn:schemas-microsoft-com:asm.v3}application/{urn:schemas-microsoft-com:asm.v3}windowsSettings/'
            '{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware')
    setting = manifest.find(path)
    return setting is not None and (setting.text or '').strip().lower() == 'true'


IMAGE_FILE_DLL = 0x2000
AMD64 = 0x8664
wanted = ['kvor.exe', 'hook.dll', 'img/STEP1.GIF', 'img/STEP2.GIF', 'img/STEP3.GIF']

with zipfile.ZipFile(package) as z:
    names = sorted(i.filename for i in z.infolist() if not i.is_dir())
    check(names == sorted(wanted), 'package holds %s, wanted %s' % (names, sorted(wanted)))
    present = set(names)

    if 'kvor.exe' in present:
        exe = z.read('kvor.exe')
        header = pe_header(exe)
        check(header is not None and header[0] == AMD64, 'kvor.exe is not a 64-bit PE file')
        check(header is not None and not header[1] & IMAGE_FILE_DLL, 'kvor.exe is marked as a DLL')
        # The version block's product version, as the resource compiler stores it (UTF-16).
        check('ProductVersion\0\0'.encode('utf-16-le') in exe or 'ProductVersion\0'.encode('utf-16-le') in exe,
              'kvor.exe has no version block')
        check('1, 4'.encode('utf-16-le') in exe, 'kvor.exe does not carry the product version "1, 4"')
        check('Microsoft.Windows.Common-Controls'.encode() in exe, 'kvor.exe has no manifest')
        manifest = manifest_of(exe)
        check(manifest is not None and declares_system_dpi_awareness(manifest),
              'kvor.exe does not declare itself DPI aware: a scaled display would be captured cut')

    if 'hook.dll' in present:
        header = pe_header(z.read('hook.dll'))
        check(header is not None and header[0] == AMD64, 'hook.dll is not a 64-bit PE file')
        check(header is not None and header[1] & IMAGE_FILE_DLL, 'hook.dll is not marked as a DLL')

    for n in (1, 2, 3):
        name = 'img/STEP%d.GIF' % n
        if name not in present:
            continue
        data = z.read(name)
        with open(os.path.join(source, 'resources', 'img', 'STEP%d.GIF' % n), 'rb') as f:
            check(data == f.read(), '%s differs from resources/img' % name)
        picture = Image.open(io.BytesIO(data))
        check(picture.format == 'GIF' and picture.size == (20, 20), '%s is not a 20 x 20 GIF' % name)

for f in failures:
    print('FAIL: ' + f)
print('%d passed, %d failed' % (1 if not failures else 0, 1 if failures else 0))
sys.exit(1 if failures else 0)
