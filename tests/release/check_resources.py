"""Checks what the built programs show of themselves, read from their PE
resources: the icon (the lowest icon group, with its 16, 24, 32 and 48
pixel images of 32 bits, each the same bytes as in the icon the build drew)
and the version strings, above all the FileDescription browsers show in
their prompt. A program without an icon (a test tool) must be told apart.
  check_resources.py <handler.exe> <doctor.exe> <quillarch.ico> <a program without an icon>"""

import struct
import zlib
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16

EXPECTED = {
    "handler": {
        "FileDescription": "quillarch 링크 처리기 (URL handler)",
        "InternalName": "quillarch-url-handler",
        "OriginalFilename": "quillarch-url-handler.exe",
        "FileVersion": "1.1.0.0",
        "CompanyName": "Quillarch",
    },
    "doctor": {
        "FileDescription":
            "quillarch 점검 도구 (quillarch doctor: installation check and dry run)",
        "InternalName": "quillarch-doctor",
        "OriginalFilename": "quillarch-doctor.exe",
        "FileVersion": "1.1.0.0",
        "CompanyName": "Quillarch",
    },
}
ICON_SIZES = [16, 24, 32, 48]


def resources(path):
    """{type: {name: bytes}} of a PE file's resources (first language)."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if rsrc_size == 0:
        return {}
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", data,
                                                       table + 40 * i + 8)
            if address <= rva < address + max(size, 1):
                return raw + rva - address
        raise ValueError("address outside the sections")

    base = offset(rsrc_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data,
                                              base + directory + 16 + 8 * i)
            yield name & 0x7FFFFFFF, target

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            found.setdefault(kind, {})[name] = data[offset(rva):offset(rva) + size]
    return found


def version_strings(blob):
    """The StringFileInfo strings of a VS_VERSIONINFO resource."""
    strings = {}

    def node(at, depth):
        length, value_length, kind = struct.unpack_from("<HHH", blob, at)
        key_end = at + 6
        while blob[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = blob[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        if depth == 3:  # a string: its value counted in characters
            value = blob[value_at:value_at + 2 * value_length].decode("utf-16-le")
            strings[key] = value.rstrip("\0")
        else:
            child = (value_at + (value_length if kind == 0 else 2 * value_length)
                     + 3) & ~3
            while child < at + length:
                child = node(child, depth + 1)
        return (at + length + 3) & ~3

    node(0, 0)
    return strings


def icon_images(path):
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = {}
    for i in range(count):
        width, _, _, _, _, _, size, at = struct.unpack_from("<BBBBHHII", data,
                                                            6 + 16 * i)
        images[width or 256] = data[at:at + size]
    return images


def png_pixels(image):
    """The rows of (r, g, b, a) of a PNG icon image as the icon script
    writes it (8-bit RGBA, every row unfiltered), or None for another."""
    if image[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, header = 8, b"", None
    while at < len(image):
        length, kind = struct.unpack_from(">I4s", image, at)
        body = image[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header is None or header[2:] != (8, 6, 0, 0, 0):
        return None
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if len(line) != stride or line[0] != 0:
            return None
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return rows


def picture_problems(size, rows):
    """The picture itself: a transparent corner, the white arrow across the
    middle, the blue square below it."""
    problems = []
    if rows[0][0][3] != 0:
        problems.append("the %d-pixel icon's corner is not transparent" % size)
    middle = rows[size // 2][size // 2]
    if middle[3] != 255 or min(middle[:3]) < 0xE0:
        problems.append("the %d-pixel icon's middle is not the white arrow: %s"
                        % (size, middle))
    red, green, blue, alpha = rows[size - 3][size // 2]
    if alpha != 255 or not blue > green > red:
        problems.append("the %d-pixel icon's lower middle is not the blue square: %s"
                        % (size, (blue, green, red, alpha)))
    return problems


def check(label, path, drawn):
    problems = []
    found = resources(path)
    groups = found.get(RT_GROUP_ICON, {})
    if not groups:
        return ["no icon group"]
    group = groups[min(groups)]
    if min(groups) != 1:
        problems.append("the lowest icon group is %d, not 1" % min(groups))
    count = struct.unpack_from("<H", group, 4)[0]
    sizes = []
    for i in range(count):
        width, height, _, _, _, bits, _, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        sizes.append(width)
        image = found.get(RT_ICON, {}).get(icon_id)
        if image is None:
            problems.append("icon %d is missing" % icon_id)
            continue
        rows = png_pixels(image)
        if rows is None or (width, height, bits) != (len(rows[0]), len(rows), 32):
            problems.append("the %d-pixel icon is no %dx%d 32-bit PNG image"
                            % (width, width, height))
            continue
        if image != drawn.get(width):
            problems.append("the %d-pixel icon is not the one drawn" % width)
        problems += picture_problems(width, rows)
    if sizes != ICON_SIZES:
        problems.append("icon sizes %s, expected %s" % (sizes, ICON_SIZES))
    versions = found.get(RT_VERSION, {})
    strings = version_strings(versions[1]) if 1 in versions else {}
    for key, value in EXPECTED[label].items():
        if strings.get(key) != value:
            problems.append("%s is %r, expected %r" % (key, strings.get(key), value))
    return problems


def main():
    handler, doctor, icon, plain = sys.argv[1:5]
    drawn = icon_images(icon)
    failures = 0
    for label, path in (("handler", handler), ("doctor", doctor)):
        problems = check(label, path, drawn)
        for problem in problems:
            print("FAIL: %s: %s" % (path, problem))
        failures += len(problems)
        if not problems:
            print("%s: the icon (%s pixels) and the version strings as expected"
                  % (path, ", ".join(map(str, ICON_SIZES))))
    if check("handler", plain, drawn) != ["no icon group"]:
        print("FAIL: %s has no icon, but the check did not say so" % plain)
        failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
