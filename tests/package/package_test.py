#!/usr/bin/env python3
"""The Debian package as Debian's own tools see it.

Builds the .deb from the build tree with cpack, unpacks it and checks: the
control file (a real maintainer address, a long description), the copyright
file and changelog, a manual page for every program (man --warnings), the
stripped helper programs and the unstripped ones that carry a firmware
container (kelva-pack --list finds it), the hardening of every program, the
icon at every size and as SVG, the desktop entries (desktop-file-validate),
the AppStream metadata (appstreamcli validate), the panel file type (the
MIME database built from it maps *.pcf and a panel file's first bytes), and
finally lintian with no errors. A tool that is not installed is skipped
with a notice; without cpack or dpkg-deb the whole test is skipped (exit
status 77), except in CI.
"""

import argparse
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
PROGRAMS = ["kelvamqt", "kelvamqt-fr", "kelvamqt-headless", "kelvamqt-headless-fr", "kelva-peer", "kelva-pack"]
# The programs that carry a firmware container appended stay unstripped.
WITH_CONTAINER = ["kelvamqt", "kelvamqt-fr", "kelvamqt-headless", "kelvamqt-headless-fr"]
STRIPPED = ["kelva-peer", "kelva-pack"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def have(tool):
    if shutil.which(tool):
        return True
    print("notice: %s is not installed; its check is skipped" % tool)
    return False


def check_control(deb):
    fields = run(["dpkg-deb", "-f", deb]).stdout
    control = dict()
    key = None
    for line in fields.splitlines():
        if line.startswith(" ") and key:
            control[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            control[key] = value.strip()
    maintainer = control.get("Maintainer", "")
    if "@" not in maintainer or "localhost" in maintainer:
        fail("the maintainer has no real address: %r" % maintainer)
    description = control.get("Description", "")
    if len(description.splitlines()) < 3:
        fail("the description has no long part: %r" % description)
    for field in ("Version", "Architecture", "Section", "Priority", "Depends"):
        if not control.get(field):
            fail("the control file has no %s" % field)


def check_documents(root):
    doc = os.path.join(root, "usr/share/doc/kelvamqt")
    copyright_file = os.path.join(doc, "copyright")
    if not os.path.isfile(copyright_file):
        fail("no copyright file")
    elif "MIT" not in open(copyright_file).read() and "Expat" not in open(copyright_file).read():
        fail("the copyright file names no MIT (Expat) licence")
    changelog = os.path.join(doc, "changelog.gz")
    if not os.path.isfile(changelog):
        fail("no changelog.gz")
    else:
        first = gzip.open(changelog, "rt").readline()
        if not first.startswith("kelvamqt ("):
            fail("the changelog does not start with the package's entry: %r" % first)


def check_manual_pages(root):
    for program in PROGRAMS:
        if not os.path.isfile(os.path.join(root, "usr/bin", program)):
            fail("%s is not installed" % program)
        page = os.path.join(root, "usr/share/man/man1/%s.1.gz" % program)
        if not os.path.isfile(page):
            fail("no manual page for %s" % program)
            continue
        if not have("man"):
            continue
        # Run from the manual's root so that ".so man1/..." pages find theirs.
        result = run(["man", "--warnings", "-E", "UTF-8", "-l", page],
                     cwd=os.path.join(root, "usr/share/man"),
                     env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0", LC_ALL="C.UTF-8"))
        if result.returncode != 0 or result.stderr.strip():
            fail("man --warnings on %s: %s" % (program, result.stderr.strip()))
        elif program not in result.stdout and program.replace("-fr", "") not in result.stdout:
            fail("the manual page of %s does not name it" % program)


def check_programs(root, kelva_pack):
    if not have("file") or not have("readelf"):
        return
    for program in PROGRAMS:
        path = os.path.join(root, "usr/bin", program)
        if not os.path.isfile(path):
            continue
        described = run(["file", "-b", path]).stdout
        stripped = ", stripped" in described or described.rstrip().endswith("stripped") and "not stripped" not in described
        if program in STRIPPED and not stripped:
            fail("%s is not stripped: %s" % (program, described.strip()))
        if program in WITH_CONTAINER:
            if stripped:
                fail("%s was stripped (its container would be gone)" % program)
            listing = run([kelva_pack, "--list", path])
            if listing.returncode != 0 or "container at" not in listing.stdout:
                fail("%s carries no container: %s %s" % (program, listing.stdout, listing.stderr))
        dynamic = run(["readelf", "-d", "-W", path]).stdout
        segments = run(["readelf", "-l", "-W", path]).stdout
        header = run(["readelf", "-h", "-W", path]).stdout
        symbols = run(["readelf", "--dyn-syms", "-W", path]).stdout
        if "GNU_RELRO" not in segments:
            fail("%s is linked without RELRO" % program)
        if "BIND_NOW" not in dynamic and "NOW" not in dynamic:
            fail("%s is linked without BIND_NOW" % program)
        if "DYN (" not in header:
            fail("%s is not a position-independent executable" % program)
        if "__stack_chk_fail" not in symbols:
            fail("%s is built without the stack protector" % program)
        if "_chk@" not in symbols:
            fail("%s is built without the checked (fortified) functions" % program)


def check_desktop_files(root):
    icons = os.path.join(root, "usr/share/icons/hicolor")
    for size in ICON_SIZES:
        if not os.path.isfile(os.path.join(icons, "%dx%d/apps/kelvamqt.png" % (size, size))):
            fail("no %dpx icon" % size)
    svg = os.path.join(icons, "scalable/apps/kelvamqt.svg")
    if not os.path.isfile(svg):
        fail("no scalable icon")
    elif have("xmllint"):
        result = run(["xmllint", "--noout", svg])
        if result.returncode != 0:
            fail("xmllint on the SVG icon: " + result.stderr)
    entries = sorted(glob.glob(os.path.join(root, "usr/share/applications/*.desktop")))
    if len(entries) != 2:
        fail("expected the two editions' desktop entries, found %s" % entries)
    for entry in entries:
        text = open(entry).read()
        if "Exec=kelvamqt" not in text or " %f" not in text:
            fail("%s does not open files (Exec=... %%f)" % os.path.basename(entry))
        if "MimeType=application/x-kelvamqt-panel;" not in text:
            fail("%s does not name the panel file type" % os.path.basename(entry))
        if have("desktop-file-validate"):
            result = run(["desktop-file-validate", entry])
            if result.returncode != 0 or result.stdout.strip():
                fail("desktop-file-validate %s: %s" % (os.path.basename(entry), result.stdout + result.stderr))
    metainfo = glob.glob(os.path.join(root, "usr/share/metainfo/*.metainfo.xml"))
    if len(metainfo) != 1:
        fail("expected one AppStream file, found %s" % metainfo)
    elif have("appstreamcli"):
        result = run(["appstreamcli", "validate", "--no-net", metainfo[0]])
        if result.returncode != 0:
            fail("appstreamcli validate: " + result.stdout + result.stderr)


def check_mime_type(root, work):
    package = os.path.join(root, "usr/share/mime/packages/kelvamqt.xml")
    if not os.path.isfile(package):
        fail("no MIME type for panel files")
        return
    if have("xmllint"):
        result = run(["xmllint", "--noout", package])
        if result.returncode != 0:
            fail("xmllint on the MIME type: " + result.stderr)
    if not have("update-mime-database"):
        return
    # A database of the system's types with ours: *.pcf is also the X11
    # font type, so ours must win by the file's first bytes.
    mime = os.path.join(work, "mime")
    os.makedirs(os.path.join(mime, "packages"))
    shutil.copy(package, os.path.join(mime, "packages"))
    system = "/usr/share/mime/packages/freedesktop.org.xml"
    if os.path.isfile(system):
        shutil.copy(system, os.path.join(mime, "packages"))
    result = run(["update-mime-database", mime])
    if result.returncode != 0:
        fail("update-mime-database: " + result.stderr)
        return
    globs = open(os.path.join(mime, "globs2")).read()
    if "application/x-kelvamqt-panel:*.pcf" not in globs:
        fail("the MIME database does not map *.pcf to panel files")
    magic = open(os.path.join(mime, "magic"), "rb").read()
    if b"[80:application/x-kelvamqt-panel]" not in magic:
        fail("the MIME database has no magic for panel files")


def check_lintian(deb):
    if not have("lintian"):
        return
    result = run(["lintian", "--fail-on", "error", "--allow-root", "--no-tag-display-limit", deb])
    print(result.stdout, end="")
    if result.returncode != 0:
        fail("lintian reports errors:\n" + result.stdout + result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--kelva-pack", required=True)
    args = parser.parse_args()
    if not shutil.which("cpack") or not shutil.which("dpkg-deb"):
        print("notice: cpack or dpkg-deb is missing; the package test is skipped")
        return 1 if os.environ.get("CI") else SKIP
    with tempfile.TemporaryDirectory(prefix="kelva-package-") as work:
        build = os.path.abspath(args.build)
        result = run(["cpack", "-G", "DEB", "-B", work, "--config", os.path.join(build, "CPackConfig.cmake")],
                     cwd=build)
        debs = glob.glob(os.path.join(work, "*.deb"))
        if result.returncode != 0 or len(debs) != 1:
            print(result.stdout + result.stderr)
            print("FAIL: cpack built no package")
            return 1
        deb = debs[0]
        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        check_control(deb)
        check_documents(root)
        check_manual_pages(root)
        check_programs(root, args.kelva_pack)
        check_desktop_files(root)
        check_mime_type(root, work)
        check_lintian(deb)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("the package passes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
