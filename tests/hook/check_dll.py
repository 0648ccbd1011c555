"""Checks hook.dll from the Linux side: objdump lists the eight exports with their fixed
ordinals and undecorated names, and the version resource carries the stated strings.
    check_dll.py HOOK_DLL OBJDUMP"""
import re
import struct
import subprocess
import sys

EXPORTS = ["freeDll", "attachDll", "detachWnd", "attachWnd",
           "detachEdit", "attachEdit", "detachKeyCapture", "attachKeyCapture"]
STRINGS = {
    "CompanyName": "Trevalt", "FileDescription": "hook for Kelvora", "InternalName": "hook for Kelvora",
    "FileVersion": "1.2", "ProductVersion": "1.2", "OriginalFilename": "hook.dll",
    "ProductName": "Kelvora", "LegalTrademarks": "Kelvora", "Comments": "", "PrivateBuild": "", "SpecialBuild": "",
}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def exports(dll, objdump):
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    base = re.search(r"Ordinal Base (\d+)", text)
    check(base is not None and "[Ordinal/Name Pointer] Table" in text, "no export table")
    if failures:
        return
    base = int(base.group(1))
    table = text.split("[Ordinal/Name Pointer] Table", 1)[1]
    found = {}
    for index, name in re.findall(r"^\s*\[\s*(\d+)\]\s+(\S+)\s*$", table, re.M):
        found[name] = int(index) + base
    check(found == {name: i + 1 for i, name in enumerate(EXPORTS)}, f"exports and ordinals: {found}")


def utf16z(data, pos):
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def align4(pos, start):
    return start + ((pos - start + 3) & ~3)


def walk(data, pos, depth, out, path):
    """One VS_VERSIONINFO node: wLength, wValueLength, wType, key, padding, value, children."""
    length, value_length, kind = struct.unpack_from("<HHH", data, pos)
    key, after_key = utf16z(data, pos + 6)
    value_pos = align4(after_key, pos)
    if path and path[-1] == "strings":
        text = data[value_pos:value_pos + 2 * value_length].decode("utf-16-le").rstrip("\0") if kind == 1 else ""
        out[key] = text
        return
    if key == "VS_VERSION_INFO":
        out["fixed"] = struct.unpack_from("<13I", data, value_pos)
    child = align4(value_pos + (value_length * 2 if kind == 1 else value_length), pos)
    end = pos + length
    while child < end:
        child_length = struct.unpack_from("<H", data, child)[0]
        if child_length == 0:
            break
        if key == "StringFileInfo":
            out["table"] = utf16z(data, child + 6)[0]
            walk(data, child, depth + 1, out, path + ["table"])
        elif path and path[-1] == "table":
            walk(data, child, depth + 1, out, path + ["strings"])
        elif key == "VarFileInfo":
            var_value = align4(utf16z(data, child + 6)[1], child)
            out["translation"] = struct.unpack_from("<HH", data, var_value)
        else:
            walk(data, child, depth + 1, out, path + [key])
        child = align4(child + child_length, pos)


def version(dll):
    data = open(dll, "rb").read()
    marker = "VS_VERSION_INFO".encode("utf-16-le")
    at = data.find(marker)
    check(at >= 6, "no VS_VERSION_INFO")
    if at < 6:
        return
    out = {}
    walk(data, at - 6, 0, out, [])
    fixed = out.get("fixed", (0,) * 13)
    check(fixed[0] == 0xFEEF04BD, "fixed file info signature")
    check(fixed[2:6] == (0x00010003, 0, 0x00010003, 0), f"file and product version 1.3.0.0: {fixed[2:6]}")
    check(fixed[8] == 0x4 and fixed[9] == 0x2, f"VOS__WINDOWS32 and VFT_DLL: {fixed[8]:#x} {fixed[9]:#x}")
    check(out.get("table") == "040904b0", f"string table 040904b0: {out.get('table')}")
    check(out.get("translation") == (0x0409, 0x04B0), f"translation: {out.get('translation')}")
    for name, value in STRINGS.items():
        check(out.get(name) == value, f"{name} = {out.get(name)!r}, wanted {value!r}")


def main():
    dll, objdump = sys.argv[1], sys.argv[2]
    exports(dll, objdump)
    version(dll)
    for f in failures:
        print("FAILED:", f)
    print("hook.dll checks:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
