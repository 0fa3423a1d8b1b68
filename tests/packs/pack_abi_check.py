#!/usr/bin/env python3
"""The pack libraries as a program in another language sees them.

Lists every pack library's dynamic exports with nm, then calls each loader through ctypes with
counted strings laid out by hand (reference count at -8, length at -4, the bytes, a zero) and checks
the result buffer, the cache folder and the files written.

    pack_abi_check.py <program folder> <generated media folder>
"""
import ctypes
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

BIN, GEN = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


# ---- exports ----

EXPORTS = {
    "libDashDiagramPack.so": {"LoadDashDiagramPack"},
    "libQuestionArtPack1.so": {"LoadQuestionArtPack1"},
    "libQuestionArtPack3.so": {"LoadQuestionArtPack3"},
    "libRoadMarkerPack.so": {"LoadRoadMarkerPack"},
    "libLawPagePack.so": {"LoadLawPagePack"},
    "libCoreMediaPack.so": {"LoadJpgRes", "CoreMediaResource", "LoadWaveRes"},
    "libFieldCipher.so": {"CodeToStr", "StrToCode"},
}

for lib, expected in EXPORTS.items():
    out = subprocess.run(["nm", "-D", "--defined-only", os.path.join(BIN, lib)], capture_output=True,
                         text=True)
    check(out.returncode == 0, f"nm {lib}: {out.stderr.strip()}")
    symbols = {line.split()[-1] for line in out.stdout.splitlines() if line.strip()}
    check(symbols == expected, f"{lib} exports {sorted(symbols)}, expected {sorted(expected)}")
    # Loading must do no work: nothing that runs code of ours at load time beyond the C run time.
    dyn = subprocess.run(["readelf", "-d", os.path.join(BIN, lib)], capture_output=True, text=True).stdout
    check("/work" not in dyn and "build" not in dyn, f"{lib} carries a build path: {dyn}")

# ---- counted strings ----


class Counted:
    """refcount, length, bytes, zero; p is the address of the first byte, valid while self lives."""

    def __init__(self, data, refcount=-1, length=None):
        if isinstance(data, str):
            data = data.encode("gbk")
        self.size = 8 + len(data) + 1
        self.buf = ctypes.create_string_buffer(self.size)
        struct.pack_into("<ii", self.buf, 0, refcount, len(data) if length is None else length)
        ctypes.memmove(ctypes.addressof(self.buf) + 8, data, len(data))
        self.p = ctypes.c_char_p(ctypes.addressof(self.buf) + 8)

    def raw(self):
        return self.buf.raw


Loader = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p)


def loader(lib, name):
    return Loader((name, ctypes.CDLL(os.path.join(BIN, lib), mode=os.RTLD_LOCAL)))


def forget_fallback():
    """Removes the run's fallback cache folder (the packs keep it in the environment)."""
    libc = ctypes.CDLL(None)
    libc.getenv.restype = ctypes.c_char_p
    value = libc.getenv(b"KARVELLO_RUN_CACHE")
    if value:
        shutil.rmtree(value.decode(), ignore_errors=True)
    os.environ.pop("KARVELLO_RUN_CACHE", None)
    os.unsetenv("KARVELLO_RUN_CACHE")


def fallback_of(path):
    """The fallback folder a returned path lies in, when it is a private "Karvello-XXXXXX" one."""
    folder = os.path.dirname(path.decode())
    st = os.lstat(folder)
    ok = (os.path.basename(folder).startswith("Karvello-") and stat.S_ISDIR(st.st_mode)
          and stat.S_IMODE(st.st_mode) == 0o700 and st.st_uid == os.geteuid())
    return folder if ok else None


class Scratch:
    """A private TMPDIR for one case."""

    def __enter__(self):
        forget_fallback()
        self.tmp = tempfile.mkdtemp(prefix="kvabi")
        os.environ["TMPDIR"] = self.tmp
        self.cache = os.path.join(self.tmp, "Karvello")
        return self

    def __exit__(self, *exc):
        forget_fallback()
        for root, dirs, _ in os.walk(self.tmp):
            for d in dirs:
                try:
                    os.chmod(os.path.join(root, d), 0o700, follow_symlinks=False)
                except OSError:
                    pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    def files(self):
        found = []
        for root, dirs, names in os.walk(self.tmp):
            found += [os.path.join(root, n) for n in names]
            found += [os.path.join(root, d) for d in dirs if os.path.islink(os.path.join(root, d))]
        return sorted(found)


def call(fn, name, ext):
    """Calls with raw pointers (or None); returns the path bytes and the whole buffer."""
    buf = (ctypes.c_ubyte * 256)(*([0xAA] * 256))
    fn(ctypes.addressof(buf), name, ext)
    n = buf[0]
    return bytes(buf[1:1 + n]), bytes(buf)


def call_s(fn, name, ext):
    n, e = Counted(name), Counted(ext)
    return call(fn, n.p, e.p)


# ---- JPEG structure ----


def jpeg_markers(data):
    """(marker, segment) up to the start of scan."""
    if data[:2] != b"\xff\xd8":
        return None
    out, i = [(0xD8, b"")], 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            return None
        m, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        out.append((m, data[i + 4:i + 2 + length]))
        if m == 0xDA:
            return out
        i += 2 + length
    return None


def check_dash_file(path, what):
    data = open(path, "rb").read()
    check(len(data) == 336114, f"{what}: {len(data)} bytes")
    check(data == open(os.path.join(GEN, "DashDiagram", "DASHDIAGRAM1.jpg"), "rb").read(),
          f"{what}: bytes differ from the resource")
    marks = jpeg_markers(data)
    check(marks is not None, f"{what}: marker walk fails")
    if not marks:
        return
    check(marks[1][0] == 0xE0 and marks[1][1][:5] == b"JFIF\0", f"{what}: APP0 JFIF does not follow SOI")
    sofs = [(m, s) for m, s in marks if 0xC0 <= m <= 0xCF and m not in (0xC4, 0xC8, 0xCC)]
    check([m for m, _ in sofs] == [0xC0], f"{what}: frame markers {[hex(m) for m, _ in sofs]}")
    if sofs:
        seg = sofs[0][1]
        precision, h, w, comps = seg[0], *struct.unpack(">HH", seg[1:5]), seg[5]
        check((precision, w, h, comps) == (8, 750, 1057, 3), f"{what}: frame {precision} {w}x{h} {comps}")
    check(data[-2:] == b"\xff\xd9", f"{what}: no EOI")


# ---- DashDiagramPack: the edge cases of the loader ----

dash = loader("libDashDiagramPack.so", "LoadDashDiagramPack")

with Scratch() as s:
    path, buf = call_s(dash, "DASHDIAGRAM1", "JPG")
    check(path == f"{s.cache}/DASHDIAGRAM1.jpg".encode(), f"JPG gives {path!r}")
    check(buf[1 + len(path):] == b"\xaa" * (255 - len(path)), "bytes written after the path")
    check(s.files() == [f"{s.cache}/DASHDIAGRAM1.jpg"], f"files after JPG: {s.files()}")
    check_dash_file(path, "DASHDIAGRAM1.jpg")
    check(stat.S_IMODE(os.lstat(s.cache).st_mode) == 0o700, "cache folder not 0700")
    # A second call: the same path, the same file (no rewrite).
    before = os.stat(path)
    again, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
    after = os.stat(path)
    check(again == path and (before.st_ino, before.st_mtime_ns) == (after.st_ino, after.st_mtime_ns),
          "a repeated request rewrote the file")
    # Deleted, then asked for again: extracted again.
    os.remove(path)
    again, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
    check(again == path and os.path.getsize(path) == 336114, "not extracted again after deletion")

with Scratch() as s:
    path, _ = call_s(dash, "DASHDIAGRAM1", "jpeg")
    check(path == f"{s.cache}/DASHDIAGRAM1.jpeg".encode(), f"jpeg gives {path!r}")
    check_dash_file(path, "DASHDIAGRAM1.jpeg")
    path, _ = call_s(dash, "dashdiagram1", "JpEg")
    check(path == f"{s.cache}/dashdiagram1.jpeg".encode(), f"lower-case name gives {path!r}")

# Extensions outside the table, the empty and the null extension: nothing, but the folder is made.
for ext in ["wav", "", "exe", "jpgx", "jp", None, "JPG ", " jpg", "mp3"]:
    with Scratch() as s:
        n = Counted("DASHDIAGRAM1")
        e = Counted(ext) if ext is not None else None
        path, buf = call(dash, n.p, e.p if e else None)
        check(buf[0] == 0 and buf[1:] == b"\xaa" * 255, f"ext {ext!r}: buffer {buf[:8]!r}")
        check(os.path.isdir(s.cache) and not os.path.islink(s.cache), f"ext {ext!r}: no cache folder")
        check(s.files() == [], f"ext {ext!r}: files {s.files()}")

# Unknown names, and the null name, with a known extension: nothing and no file left.
for name in ["DASHDIAGRAM2", "DASHDIAGRAM", "DASHDIAGRAM12", "Head", "DASHDIAGRAM1 ", None]:
    with Scratch() as s:
        n = Counted(name) if name is not None else None
        e = Counted("jpg")
        path, buf = call(dash, n.p if n else None, e.p)
        check(buf[0] == 0, f"name {name!r} gives {path!r}")
        check(os.path.isdir(s.cache), f"name {name!r}: no cache folder")
        check(s.files() == [], f"name {name!r}: files {s.files()}")

# A file already there is returned unchanged, whatever it holds.
for content in [b"other bytes", b""]:
    with Scratch() as s:
        os.mkdir(s.cache, 0o700)
        target = os.path.join(s.cache, "DASHDIAGRAM1.jpg")
        open(target, "wb").write(content)
        path, _ = call_s(dash, "DASHDIAGRAM1", "JPG")
        check(path == target.encode() and open(target, "rb").read() == content,
              f"existing file {content!r} was not returned as it is")
        # Also under a name the pack does not have.
        open(os.path.join(s.cache, "Nothing.png"), "wb").write(content)
        path, _ = call_s(dash, "Nothing", "png")
        check(path == os.path.join(s.cache, "Nothing.png").encode(), "existing foreign file not returned")

# A folder in the file's place is not a file: nothing is returned.
with Scratch() as s:
    os.makedirs(os.path.join(s.cache, "DASHDIAGRAM1.jpg"))
    path, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
    check(path == b"", f"a folder in the file's place gives {path!r}")

# Reference counts are left exactly as found: constants and counted strings alike.
for refcount in [-1, 0, 1, 2, 7, 0x7FFFFFFF, -2]:
    with Scratch() as s:
        n, e = Counted("DASHDIAGRAM1", refcount), Counted("jpg", refcount)
        rn, re_ = n.raw(), e.raw()
        path, _ = call(dash, n.p, e.p)
        check(path.endswith(b"/DASHDIAGRAM1.jpg"), f"refcount {refcount}: {path!r}")
        check(n.raw() == rn and e.raw() == re_, f"refcount {refcount}: strings changed")
        # Also on the failing road.
        w = Counted("wav", refcount)
        rw = w.raw()
        call(dash, n.p, w.p)
        check(n.raw() == rn and w.raw() == rw, f"refcount {refcount}: strings changed on failure")

# The length decides: "DASHDIAGRAM1xyz" counted as 12 bytes is DASHDIAGRAM1.
with Scratch() as s:
    n, e = Counted(b"DASHDIAGRAM1xyz", length=12), Counted("jpgxyz", length=3)
    path, _ = call(dash, n.p, e.p)
    check(path == f"{s.cache}/DASHDIAGRAM1.jpg".encode(), f"counted prefix gives {path!r}")

# ---- hostile names ----

with Scratch() as s:
    outside = os.path.join(s.tmp, "outside")
    os.mkdir(outside)
    hostile = [
        ("parent", Counted("../DASHDIAGRAM1"), Counted("jpg")),
        ("parent twice", Counted("../../etc/DASHDIAGRAM1"), Counted("jpg")),
        ("name is ..", Counted(".."), Counted("jpg")),
        ("dots inside", Counted("DASH..DIAGRAM1"), Counted("jpg")),
        ("slash", Counted("outside/DASHDIAGRAM1"), Counted("jpg")),
        ("backslash", Counted("..\\DASHDIAGRAM1"), Counted("jpg")),
        ("absolute", Counted(outside + "/DASHDIAGRAM1"), Counted("jpg")),
        ("absolute root", Counted("/DASHDIAGRAM1"), Counted("jpg")),
        ("slash in ext", Counted("DASHDIAGRAM1"), Counted("jpg/../../x")),
        ("parent in ext", Counted("DASHDIAGRAM1"), Counted("..")),
        ("NUL inside the name", Counted(b"DASHDIAGRAM1\0/../x"), Counted("jpg")),
        ("NUL first", Counted(b"\0DASHDIAGRAM1"), Counted("jpg")),
        ("NUL inside the ext", Counted("DASHDIAGRAM1"), Counted(b"jpg\0x")),
        ("length beyond the zero", Counted(b"DASHDIAGRAM1", length=40), Counted("jpg")),
        ("negative length", Counted(b"DASHDIAGRAM1", length=-1), Counted("jpg")),
        ("huge length", Counted(b"DASHDIAGRAM1", length=0x7FFFFFFF), Counted("jpg")),
        ("newline", Counted("DASHDIAGRAM1\n"), Counted("jpg")),
        ("carriage return", Counted("DASH\rDIAGRAM1"), Counted("jpg")),
        ("tab", Counted("DASHDIAGRAM1\t"), Counted("jpg")),
        ("escape", Counted("\x1b[2JDASHDIAGRAM1"), Counted("jpg")),
        ("delete", Counted("DASHDIAGRAM1\x7f"), Counted("jpg")),
        ("control in ext", Counted("DASHDIAGRAM1"), Counted("jp\x01g")),
        ("255-byte name", Counted("A" * 255), Counted("jpg")),
        ("256-byte name", Counted("A" * 256), Counted("jpg")),
        ("4000-byte name", Counted("A" * 4000), Counted("jpg")),
        ("long ext", Counted("DASHDIAGRAM1"), Counted("j" * 300)),
        ("path just over 255", Counted("D" * (255 - len(s.cache) - 4)), Counted("jpg")),
        ("empty name", Counted(""), Counted("jpg")),
    ]
    for what, n, e in hostile:
        rn, re_ = n.raw(), e.raw()
        path, buf = call(dash, n.p, e.p)
        check(buf[0] == 0 and buf[1:] == b"\xaa" * 255, f"hostile {what}: gives {path!r}")
        check(n.raw() == rn and e.raw() == re_, f"hostile {what}: strings changed")
    check(s.files() == [], f"hostile names wrote {s.files()}")
    check(os.listdir(outside) == [], "hostile names wrote outside the cache folder")

# A name that fits exactly: cache + name + ".jpg" of 255 bytes is served (when on disk already).
with Scratch() as s:
    os.mkdir(s.cache, 0o700)
    name = "E" * (255 - len(s.cache) - 1 - 4)
    target = f"{s.cache}/{name}.jpg"
    open(target, "wb").write(b"x")
    path, _ = call_s(dash, name, "jpg")
    check(path == target.encode() and len(path) == 255, f"a 255-byte path is refused: {len(path)}")

# ---- the cache folder ----

# A refused cache folder is not used; the run falls back to a private folder of its own.
with Scratch() as s:
    elsewhere = os.path.join(s.tmp, "elsewhere")
    os.mkdir(elsewhere)
    for what, plant in [("a link", lambda: os.symlink(elsewhere, s.cache)),
                        ("a dangling link", lambda: os.symlink(os.path.join(s.tmp, "nowhere"), s.cache)),
                        ("a file", lambda: open(s.cache, "wb").write(b"x"))]:
        plant()
        path, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
        check(path != b"" and fallback_of(path) and os.path.getsize(path) == 336114,
              f"cache folder {what}: {path!r}")
        check(os.listdir(elsewhere) == [] and not os.path.exists(os.path.join(s.tmp, "nowhere")),
              f"cache folder {what} followed")
        forget_fallback()
        os.remove(s.cache)
    os.mkdir(s.cache)
    os.chmod(s.cache, 0o777)
    path, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
    check(path == f"{s.cache}/DASHDIAGRAM1.jpg".encode() and stat.S_IMODE(os.lstat(s.cache).st_mode) == 0o700,
          "open folder not closed")

for what, value in [("a file", "plain"), ("a missing folder", "missing")]:
    with Scratch() as s:
        open(os.path.join(s.tmp, "plain"), "wb").write(b"x")
        os.environ["TMPDIR"] = os.path.join(s.tmp, value)
        path, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
        check(path != b"" and fallback_of(path) and not os.path.exists(os.path.join(s.tmp, "missing")),
              f"TMPDIR {what}: {path!r}")

# A temporary folder so deep that no cache path fits in 255 bytes.
with Scratch() as s:
    deep = os.path.join(s.tmp, *(["d" * 60] * 5))
    os.makedirs(deep)
    os.environ["TMPDIR"] = deep
    path, _ = call_s(dash, "DASHDIAGRAM1", "jpg")
    check(path == b"", f"deep TMPDIR gives {path!r}")
    check(not os.path.exists(os.path.join(deep, "Karvello", "DASHDIAGRAM1.jpg")), "deep TMPDIR wrote a file")

# ---- the companion loaders: the same algorithm over their own tables ----

COMPANIONS = [
    ("libQuestionArtPack1.so", "LoadQuestionArtPack1", "QuestionArt"),
    ("libQuestionArtPack3.so", "LoadQuestionArtPack3", "QuestionArt"),
    ("libRoadMarkerPack.so", "LoadRoadMarkerPack", "RoadMarkerPack"),
    ("libLawPagePack.so", "LoadLawPagePack", "LawPagePack"),
]

for lib, export, folder in COMPANIONS:
    fn = loader(lib, export)
    media = sorted(os.listdir(os.path.join(GEN, folder)))
    check(media != [], f"{folder}: no media")
    with Scratch() as s:
        for f in media:
            stem, ext = f.rsplit(".", 1)
            ask = "jpeg" if ext == "jpg" and stem.endswith("1") else ext.upper()
            path, _ = call_s(fn, stem.upper(), ask)
            expected = f"{s.cache}/{stem.upper()}.{ask.lower()}".encode()
            check(path == expected, f"{export} {f}: {path!r}")
            if path:
                check(open(path, "rb").read() == open(os.path.join(GEN, folder, f), "rb").read(),
                      f"{export} {f}: bytes differ")
        check(len(s.files()) == len(media), f"{export}: {len(s.files())} files for {len(media)} media")
    stem, ext = media[0].rsplit(".", 1)
    with Scratch() as s:
        for what, n, e in [
            ("unknown ext", Counted(stem), Counted("wav")),
            ("empty ext", Counted(stem), Counted("")),
            ("null ext", Counted(stem), None),
            ("unknown name", Counted("NoSuchMedium"), Counted(ext)),
            ("null name", None, Counted(ext)),
            ("parent", Counted("../" + stem), Counted(ext)),
            ("absolute", Counted(s.tmp + "/" + stem), Counted(ext)),
            ("NUL", Counted(stem.encode() + b"\0x"), Counted(ext)),
            ("control", Counted(stem + "\x1f"), Counted(ext)),
            ("long", Counted("x" * 1000), Counted(ext)),
        ]:
            path, buf = call(fn, n.p if n else None, e.p if e else None)
            check(buf[0] == 0 and buf[1:] == b"\xaa" * 255, f"{export} {what}: {path!r}")
        check(os.path.isdir(s.cache) and s.files() == [], f"{export}: files {s.files()}")
    with Scratch() as s:
        os.mkdir(s.cache, 0o700)
        target = f"{s.cache}/{stem}.{ext}"
        open(target, "wb").write(b"not the resource")
        path, _ = call_s(fn, stem, ext)
        check(path == target.encode() and open(target, "rb").read() == b"not the resource",
              f"{export}: existing file not returned unchanged")

# ---- CoreMediaPack ----

core = ctypes.CDLL(os.path.join(BIN, "libCoreMediaPack.so"), mode=os.RTLD_LOCAL)
core.LoadJpgRes.restype = ctypes.c_void_p
core.LoadJpgRes.argtypes = [ctypes.c_char_p]
core.CoreMediaResource.restype = ctypes.c_int
core.CoreMediaResource.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                                   ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_uint)]
core.LoadWaveRes.restype = None
core.LoadWaveRes.argtypes = [ctypes.c_char_p]

for name in ["Head", "MainPage", "SelCar", "SelTruck", "SelBus", "Pass", "NoPass", "ListNormal", "ListFocus",
             "ListPress"]:
    module = core.LoadJpgRes(name.encode())
    data, size = ctypes.c_void_p(), ctypes.c_uint()
    ok = module and core.CoreMediaResource(module, name.encode(), b"Jpeg", ctypes.byref(data),
                                           ctypes.byref(size))
    check(bool(ok), f"CoreMediaPack: no picture {name}")
    if ok:
        got = ctypes.string_at(data.value, size.value)
        check(got == open(os.path.join(GEN, "CoreMediaPack", name + ".jpg"), "rb").read(),
              f"CoreMediaPack {name}: bytes differ")
        check(jpeg_markers(got) is not None, f"CoreMediaPack {name}: not a JPEG")

module = core.LoadJpgRes(b"Head")
data, size = ctypes.c_void_p(), ctypes.c_uint()
for what, args in [("unknown picture", (module, b"Nothing", b"Jpeg")),
                   ("sound as picture", (module, b"RightSound", b"Jpeg")),
                   ("null name", (module, None, b"Jpeg")), ("null type", (module, b"Head", None)),
                   ("foreign module", (ctypes.c_void_p(16), b"Head", b"Jpeg"))]:
    check(core.CoreMediaResource(*args, ctypes.byref(data), ctypes.byref(size)) == 0, f"CoreMediaPack {what}")
# Sounds return at once whether or not a device exists; unknown and null names are nothing.
for name in [b"RightSound", b"WrongSound", b"rightsound", b"NoSuchSound", None, b"../x"]:
    core.LoadWaveRes(name)

if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
print("all pack interface checks passed")
