#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes dist/: what a person downloads to play Porukami without building it.

Usage: make_release.py OUT_DIR VERSION DEB SITE_DIR [GUIDE_HTML]

  porukami_VERSION_ARCH.deb    the Debian package, as built
  porukami-web-VERSION.zip     the site, for any folder of any static web server, with the licences
  porukami-VERSION.html        the whole game in one file, opened from a folder or a USB stick
  porukami-guide-VERSION.html  the guides in one file, linked from the single file
  SHA256SUMS                   for `sha256sum -c`

Every file is the same for the same sources: the zip's entries are sorted and carry SOURCE_DATE_EPOCH as
their time and fixed permissions, and the files themselves get that time.
"""
import hashlib
import os
import shutil
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "tools"))
import make_single  # noqa: E402


def source_date_epoch():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        raise SystemExit("SOURCE_DATE_EPOCH is not set (make release sets it from the commit)")
    # A zip's clock starts in 1980.
    return max(int(epoch), 315532800)


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# The program's licence and the pictures'; the fonts' come with the site.
LICENCES = [os.path.join(ROOT, "LICENSES", n) for n in ("GPL-3.0-or-later.txt", "CC-BY-SA-4.0.txt")]
NOTICE = """Porukami %s

The program is free software under the GNU General Public License, version 3 or later
(LICENSES/GPL-3.0-or-later.txt); its pictures are under Creative Commons Attribution-ShareAlike 4.0
(LICENSES/CC-BY-SA-4.0.txt); the fonts' origins and licences are in fonts/README.txt.
"""


def write_zip(path, site, top, epoch, version):
    stamp = time.gmtime(epoch)[:6]
    entries = [(top + "/COPYING.txt", (NOTICE % version).encode("utf-8")), (top + "/LICENSES/", None)]
    for licence in LICENCES:
        with open(licence, "rb") as f:
            entries.append((top + "/LICENSES/" + os.path.basename(licence), f.read()))
    for root, dirs, files in os.walk(site):
        rel = os.path.relpath(root, site)
        prefix = top + "/" + ("" if rel == "." else rel.replace(os.sep, "/") + "/")
        entries.append((prefix, None))
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                entries.append((prefix + name, f.read()))
    entries.sort()
    with zipfile.ZipFile(path + ".tmp", "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # permissions as Unix has them
            if data is None:
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, data, compresslevel=9)
    os.replace(path + ".tmp", path)


def main(out, version, deb, site, guide=None):
    epoch = source_date_epoch()
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    names = []

    name = os.path.basename(deb)
    shutil.copyfile(deb, os.path.join(out, name))
    names.append(name)

    name = "porukami-web-%s.zip" % version
    write_zip(os.path.join(out, name), site, "porukami-web-%s" % version, epoch, version)
    names.append(name)

    guide_name = None
    if guide:
        guide_name = "porukami-guide-%s.html" % version
        shutil.copyfile(guide, os.path.join(out, guide_name))
        names.append(guide_name)

    name = "porukami-%s.html" % version
    make_single.main(site, os.path.join(out, name), guide_name, LICENCES)
    names.append(name)

    with open(os.path.join(out, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as sums:
        for name in sorted(names):
            with open(os.path.join(out, name), "rb") as f:
                sums.write("%s  %s\n" % (hashlib.sha256(f.read()).hexdigest(), name))
    for name in names + ["SHA256SUMS"]:
        os.chmod(os.path.join(out, name), 0o644)
        os.utime(os.path.join(out, name), (epoch, epoch))
    for name in sorted(names + ["SHA256SUMS"]):
        print("%9d  %s" % (os.path.getsize(os.path.join(out, name)), os.path.join(out, name)))


if __name__ == "__main__":
    main(*sys.argv[1:])
