"""Rewrites a ZIP so that it depends only on what it holds: entries sorted by
name, each with the same time (SOURCE_DATE_EPOCH, as UTC, in the ZIP's
local-time field), its Unix mode, no extra fields, deflated at level 9.
CPack's ZIP takes its entries in the order the file system lists them and
writes the time in the packaging machine's time zone.
  normalise_zip.py <zip> <seconds since 1970>"""

import os
import sys
import time
import zipfile

# The earliest time a ZIP entry can hold.
EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC

archive, epoch = sys.argv[1], int(sys.argv[2])
stamp = time.gmtime(max(epoch, EARLIEST))[:6]

with zipfile.ZipFile(archive) as source:
    entries = [(info, source.read(info)) for info in source.infolist()]
entries.sort(key=lambda entry: entry[0].filename)

with zipfile.ZipFile(archive + ".part", "w") as out:
    for old, data in entries:
        info = zipfile.ZipInfo(old.filename, date_time=stamp)
        info.create_system = 3  # Unix, so that the mode below is read
        info.external_attr = old.external_attr & 0xFFFF0000
        if old.is_dir():
            info.external_attr |= 0x10  # MS-DOS directory
        info.compress_type = zipfile.ZIP_DEFLATED
        out.writestr(info, data, compresslevel=9)

os.replace(archive + ".part", archive)
