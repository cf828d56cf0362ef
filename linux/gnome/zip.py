"""zip.py ZIP FOLDER: the folder's files, as extensions.gnome.org takes an extension, in a
zip that one tree always gives byte for byte: names sorted, one fixed time, one mode."""
import os
import sys
import zipfile

archive, folder = sys.argv[1:]
with zipfile.ZipFile(archive + ".part", "w", zipfile.ZIP_DEFLATED) as out:
    for name in sorted(os.listdir(folder)):
        entry = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        entry.external_attr = 0o100644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(folder, name), "rb") as data:
            out.writestr(entry, data.read(), compresslevel=9)
os.replace(archive + ".part", archive)
