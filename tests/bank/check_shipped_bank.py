#!/usr/bin/env python3
"""Recounts the shipped DriveDB.mdb from outside the program.

The database is read with the sqlcipher command line and the deployment password, every encoded
field is decoded through libFieldCipher.so (ctypes, results released with the process's free), and the
content is checked against what practice, exams and the study browser rely on. Nothing of the
program's own code is used, so a fault shared by the builder and the program still shows here.

usage: check_shipped_bank.py --db DriveDB.mdb --cipher libFieldCipher.so --deployment Deployment.ini
                             --media outside/media/gen [--sqlcipher sqlcipher] [--summary]
"""
import argparse
import configparser
import csv
import ctypes
import ctypes.util
import io
import itertools
import math
import os
import subprocess
import sys
from collections import Counter, defaultdict

FORMATS = {1: "Judge", 2: "One", 3: "More"}
SUBJECTS = {1: ("subject one", 100, 130), 3: ("subject four", 50, 70)}
AREA = 1  # the bundled area
# Share of questions with a picture or movie: subject four asks about scenes, signs and labels far
# more often than subject one, as real papers do.
MEDIA_SHARE = {1: (1 / 9, 1 / 4), 3: (1 / 9, 2 / 5)}


def extras(subject, car):
    """Extra draws of the bundled area: (chapter, format, count, chapter whose exclusions apply)."""
    if subject == 1:
        return [(101, 1, 5, 103), (101, 2, 5, 103)]
    chapter, excluded = (308, 309) if car == 1 else (301, 303)
    return [(chapter, 1, 2, excluded), (chapter, 2, 3, excluded)]


class Cipher:
    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        # free as the process resolves it (the allocator the library's malloc came from, which is
        # the sanitizers' own under an instrumented build), not libc's by name.
        self.libc = ctypes.CDLL(None)
        self.libc.free.argtypes = [ctypes.c_void_p]
        for name in ("CodeToStr", "StrToCode"):
            f = getattr(self.lib, name)
            f.argtypes = [ctypes.c_char_p]
            f.restype = ctypes.c_void_p

    def _call(self, f, data):
        p = f(data)
        if not p:
            raise RuntimeError("cipher returned NULL")
        try:
            return ctypes.string_at(p)
        finally:
            self.libc.free(p)

    def decode(self, stored):
        """Plain text of a stored value; raises UnicodeDecodeError when it is not GBK."""
        return self._call(self.lib.CodeToStr, stored.encode("ascii")).decode("gbk")

    def encode(self, plain):
        return self._call(self.lib.StrToCode, plain.encode("gbk")).decode("ascii")


class Check:
    def __init__(self):
        self.failures = []
        self.facts = []

    def expect(self, ok, message):
        if not ok:
            self.failures.append(message)
        return ok

    def note(self, message):
        self.facts.append(message)


def read_table(sqlcipher, db, password, sql):
    # Banks are written in 4 KiB pages (the default of this sqlcipher is 1 KiB).
    script = "PRAGMA key='%s';\nPRAGMA cipher_page_size=4096;\n.headers on\n.mode csv\n%s;\n" % (
        password.replace("'", "''"), sql)
    run = subprocess.run([sqlcipher, "-batch", "-bail", db], input=script.encode("utf-8"),
                         capture_output=True, check=False)
    if run.returncode != 0 or run.stderr:
        raise RuntimeError("sqlcipher: %s" % run.stderr.decode("utf-8", "replace").strip())
    text = run.stdout.decode("utf-8")
    # PRAGMA key prints nothing in this version; skip any line before the header all the same.
    rows = list(csv.reader(io.StringIO(text)))
    if not rows:
        return []
    header = rows[0]
    return [dict(zip(header, r)) for r in rows[1:]]


def integer(row, field):
    return int(row[field])


def is_letter_run(answer, format_id):
    if not answer or any(c not in "ABCD" for c in answer) or list(answer) != sorted(set(answer)):
        return False
    return len(answer) == 1 if format_id == 2 else len(answer) >= 2


def check_cipher(cipher, c):
    letters = {x: cipher.encode(x) for x in "ABCD"}
    for mask in range(1, 16):
        run = "".join(x for i, x in enumerate("ABCD") if mask & (1 << i))
        joined = "".join(letters[x] for x in run)
        c.expect(cipher.decode(joined) == run, "letter codes of %s do not concatenate" % run)
    for plain in ("对", "错", "机动车驾驶人"):
        c.expect(cipher.decode(cipher.encode(plain)) == plain, "cipher round trip of %s" % plain)
    # The documented codes: a changed key or alphabet would make every shipped bank unreadable.
    for plain, code in (("A", "Yx"), ("ABCD", "YxTsFlJd"), ("对", "KaEx"), ("错", "AcKf")):
        c.expect(cipher.encode(plain) == code and cipher.decode(code) == plain,
                 "code of %s is not %s" % (plain, code))


def check_questions(subs, chapters, cipher, c):
    ids = Counter(integer(s, "SubID") for s in subs)
    c.expect(all(n == 1 for n in ids.values()), "SubID repeated: %s" % [i for i, n in ids.items() if n > 1])
    decoded = {}
    for s in subs:
        sid = integer(s, "SubID")
        where = "question %d" % sid
        f = integer(s, "SubFormatID")
        if not c.expect(f in FORMATS, "%s: format %d" % (where, f)):
            continue
        c.expect(integer(s, "ChapterID") in chapters, "%s: chapter %s missing" % (where, s["ChapterID"]))
        c.expect(s["IsSurplus"] in ("0", "1") and s["WrongMark"] in ("0", "1"),
                 "%s: Boolean columns %r %r" % (where, s["IsSurplus"], s["WrongMark"]))
        try:
            plain = {k: cipher.decode(s[k]) for k in
                     ("SubContent", "SubAnswer", "AAnswer", "BAnswer", "CAnswer", "DAnswer")}
        except UnicodeDecodeError as e:
            c.expect(False, "%s: decodes to bytes that are not GBK (%s)" % (where, e))
            continue
        for k, v in plain.items():
            c.expect(cipher.encode(v) == s[k], "%s: %s is not the code of its decoded text" % (where, k))
        c.expect(plain["SubContent"].strip() != "", "%s: empty stem" % where)
        c.expect("?" not in plain["SubContent"], "%s: stem holds '?' (lost characters?)" % where)
        answer = plain["SubAnswer"]
        options = [plain[k] for k in ("AAnswer", "BAnswer", "CAnswer", "DAnswer")]
        if f == 1:
            c.expect(answer in ("对", "错"), "%s: judgement answer %r" % (where, answer))
        else:
            c.expect(is_letter_run(answer, f), "%s: format %d answer %r" % (where, f, answer))
            c.expect(all(o.strip() for o in options), "%s: empty option" % where)
            c.expect(len(set(options)) == 4, "%s: options not pairwise different" % where)
        c.expect(s["SubAnalyse"].strip() != "", "%s: no explanation" % where)
        decoded[sid] = plain
    return decoded


def check_media(subs, subject_of, media_root, c):
    art = {n.lower() for n in os.listdir(os.path.join(media_root, "QuestionArt"))}
    with_media = Counter()
    swf = Counter()
    per_subject = Counter(subject_of.get(integer(s, "ChapterID")) for s in subs)
    for s in subs:
        name, kind = s["SubContentPic"].strip(), s["SubContentPicType"].strip().lower()
        if not name:
            continue
        subject = subject_of.get(integer(s, "ChapterID"))
        with_media[subject] += 1
        if kind == "swf":
            swf[subject] += 1
        c.expect(kind in ("jpg", "png", "swf"), "question %s: media type %r" % (s["SubID"], kind))
        c.expect(("%s.%s" % (name, kind)).lower() in art,
                 "question %s: %s.%s not in QuestionArt" % (s["SubID"], name, kind))
    for subject, (label, _, _) in SUBJECTS.items():
        total = per_subject[subject]
        share = with_media[subject] / total if total else 0
        c.note("%s: %d of %d questions with media (1 in %.1f), %d swf"
               % (label, with_media[subject], total, 1 / share if share else 0, swf[subject]))
        low, high = MEDIA_SHARE[subject]
        c.expect(low <= share <= high, "%s: media share 1 in %.1f is outside 1 in %.1f to 1 in %.1f"
                 % (label, 1 / share if share else 0, 1 / high, 1 / low))
        c.expect(swf[subject] >= 1, "%s: no animation" % label)


def passes(row, subject, car, area):
    return (integer(row, "SubjectID") == subject and
            ((integer(row, "CarTypeSubID") == car and integer(row, "AreaSubID") == -1) or
             (integer(row, "CarTypeSubID") == -1 and integer(row, "AreaSubID") == area)))


def check_banks(subs, chapters, exam, finished, c):
    by_cf = defaultdict(list)  # (chapter, format) -> non-surplus SubIDs
    all_cf = Counter()
    for s in subs:
        key = (integer(s, "ChapterID"), integer(s, "SubFormatID"))
        all_cf[key] += 1
        if s["IsSurplus"] == "0":
            by_cf[key].append(integer(s, "SubID"))
    finished_under = defaultdict(set)  # chapter -> SubIDs
    sub_format = {integer(s, "SubID"): integer(s, "SubFormatID") for s in subs}
    for r in finished:
        sid = integer(r, "SubID")
        if c.expect(sid in sub_format, "FinishedSub row for missing question %d" % sid):
            c.expect(sub_format[sid] == integer(r, "SubFormatID"), "FinishedSub %d: wrong format" % sid)
        finished_under[integer(r, "ChapterID")].add(sid)
    c.expect(len(finished) > 0, "no FinishedSub rows")
    c.note("FinishedSub: %d rows under chapters %s" % (len(finished), sorted(finished_under)))

    for r in exam:
        ch = integer(r, "ChapterID")
        c.expect(ch in chapters, "ExamInfo row for missing chapter %d" % ch)
        for f, prefix in FORMATS.items():
            fact, paper = integer(r, prefix + "FactCount"), integer(r, prefix + "Count")
            c.expect(fact == all_cf[(ch, f)], "chapter %d format %d: fact count %d, holds %d"
                     % (ch, f, fact, all_cf[(ch, f)]))
            c.expect(paper <= fact, "chapter %d format %d: %d per paper of %d" % (ch, f, paper, fact))

    subject_of = {}
    reset_paths = set()
    for subject, (label, total, least) in SUBJECTS.items():
        c.expect(any(passes(r, subject, -2, AREA) for r in exam), "%s: no area rows for area 1" % label)
        for car in (1, 2, 3):
            where = "%s class %d" % (label, car)
            rows = [r for r in exam if passes(r, subject, car, AREA)]
            if not c.expect(any(integer(r, "AreaSubID") == -1 for r in rows), "%s: no class rows" % where):
                continue
            seen = Counter(integer(r, "ChapterID") for r in rows)
            c.expect(all(n == 1 for n in seen.values()), "%s: a chapter passes the filter twice" % where)
            drawn, pool, own, formats, drawn_formats = 0, set(), set(), Counter(), Counter()
            for r in rows:
                ch = integer(r, "ChapterID")
                subject_of[ch] = subject
                for f, prefix in FORMATS.items():
                    ids = by_cf[(ch, f)]
                    pool.update(ids)
                    if integer(r, "AreaSubID") == -1:
                        own.update(ids)
                    formats[f] += len(ids)
                    n = integer(r, prefix + "Count")
                    if n <= 0:
                        continue
                    drawn += n
                    drawn_formats[f] += n
                    fact, cur = integer(r, prefix + "FactCount"), integer(r, prefix + "CurCount")
                    if fact - cur < n:
                        reset_paths.add((ch, f))
                        eligible = len(ids)
                    else:
                        eligible = len([i for i in ids if i not in finished_under[ch]])
                    c.expect(eligible >= n, "%s: chapter %d format %d draws %d of %d eligible"
                             % (where, ch, f, n, eligible))
            for ch, f, n, excluded in extras(subject, car):
                c.expect(ch in chapters and excluded in chapters, "%s: chapter %d or %d missing"
                         % (where, ch, excluded))
                subject_of.setdefault(ch, subject)
                eligible = [i for i in by_cf[(ch, f)] if i not in finished_under[excluded]]
                c.expect(len(eligible) >= n, "%s: extra part of chapter %d format %d: %d of %d"
                         % (where, ch, f, n, len(eligible)))
                c.expect(ch not in seen or integer([r for r in rows if integer(r, "ChapterID") == ch][0],
                                                    FORMATS[f] + "Count") == 0,
                         "%s: chapter %d is drawn twice in a paper" % (where, ch))
                drawn += n
                drawn_formats[f] += n
            c.expect(drawn == total, "%s: a paper draws %d questions, not %d" % (where, drawn, total))
            # Enough without the area's chapters too, so that any area keeps papers free of repeats.
            c.expect(len(own) >= least, "%s: %d questions in the class rows, fewer than %d" % (where, len(own), least))
            wanted = (1, 2) if subject == 1 else (1, 2, 3)
            for f in wanted:
                c.expect(formats[f] > 0 and drawn_formats[f] > 0, "%s: no format %d in practice or paper"
                         % (where, f))
            c.note("%s: %d available, %d of them in class rows (judgement %d, single %d, multiple %d); "
                   "paper %d = %s" % (where, len(pool), len(own), formats[1], formats[2], formats[3], drawn,
                      "+".join(str(drawn_formats[f]) for f in FORMATS)))
    c.expect(reset_paths, "no chapter whose fact count less its current count is below its paper count")
    c.note("reset path: %s" % sorted(reset_paths))
    for ch in (101, 103, 301, 303, 308, 309):
        c.expect(ch in chapters, "chapter %d missing" % ch)
    surplus = Counter(subject_of.get(integer(s, "ChapterID")) for s in subs if s["IsSurplus"] == "1")
    for subject, (label, _, _) in SUBJECTS.items():
        c.expect(surplus[subject] > 0, "%s: no surplus question" % label)
    c.note("surplus: %s" % dict(surplus))
    return subject_of


CHANCE = {1: 1 / 2, 2: 1 / 4, 3: 1 / 11}
PATTERN_LIMIT = 5.0  # points of 100 a learner who knows nothing may gain over blind chance


def extreme_options(options, answer, k, longest=True):
    """Chance that taking the k longest (or shortest) options, ties broken at random, gives exactly
    the answer."""
    if len(answer) != k:
        return 0.0
    lengths = [len(o) if longest else -len(o) for o in options]
    edge = sorted(lengths, reverse=True)[k - 1]
    chosen = {"ABCD"[i] for i, n in enumerate(lengths) if n > edge}
    tied = {"ABCD"[i] for i, n in enumerate(lengths) if n == edge}
    key = set(answer)
    if not chosen <= key or not key - chosen <= tied:
        return 0.0
    return 1 / math.comb(len(tied), len(key - chosen))


def strategy_hits(fmt, plain):
    """Expected right answers of each knowledge-free strategy on one question."""
    answer = plain["SubAnswer"]
    if fmt == 1:
        return {"always " + a: float(answer == a) for a in ("对", "错")}
    options = [plain[k] for k in ("AAnswer", "BAnswer", "CAnswer", "DAnswer")]
    if fmt == 2:
        hits = {"always " + x: float(answer == x) for x in "ABCD"}
        hits["the longest option"] = extreme_options(options, answer, 1)
        hits["the shortest option"] = extreme_options(options, answer, 1, longest=False)
        return hits
    hits = {"always " + "".join(s): float(answer == "".join(s))
            for k in (2, 3, 4) for s in itertools.combinations("ABCD", k)}
    hits["the longest two options"] = extreme_options(options, answer, 2)
    hits["the longest three options"] = extreme_options(options, answer, 3)
    return hits


def check_patterns(subs, decoded, exam, c):
    """Keys must not pass a paper by their patterns: per format the best knowledge-free strategy,
    weighted by the paper's counts, summed over the formats, at most PATTERN_LIMIT points over chance."""
    pools = defaultdict(list)
    for s in subs:
        sid = integer(s, "SubID")
        if s["IsSurplus"] == "0" and sid in decoded:
            pools[(integer(s, "ChapterID"), integer(s, "SubFormatID"))].append(decoded[sid])
    for subject, (label, total, _) in SUBJECTS.items():
        for car in (1, 2, 3):
            rows = [r for r in exam if passes(r, subject, car, AREA)]
            if not any(integer(r, "AreaSubID") == -1 for r in rows):
                continue
            parts = [(integer(r, "ChapterID"), f, integer(r, prefix + "Count"))
                     for r in rows for f, prefix in FORMATS.items() if integer(r, prefix + "Count") > 0]
            parts += [(ch, f, n) for ch, f, n, _ in extras(subject, car)]
            points = 100 / sum(n for _, _, n in parts)
            gain, words = 0.0, []
            for fmt in FORMATS:
                expected, drawn = Counter(), 0
                for ch, f, n in parts:
                    if f != fmt or not pools[(ch, f)]:
                        continue
                    drawn += n
                    for plain in pools[(ch, f)]:
                        for name, hit in strategy_hits(fmt, plain).items():
                            expected[name] += hit * n / len(pools[(ch, f)])
                if not drawn:
                    continue
                name, best = max(expected.items(), key=lambda kv: kv[1])
                g = (best / drawn - CHANCE[fmt]) * drawn * points
                gain += max(g, 0.0)
                words.append("format %d %s %.1f%% (%+.1f)" % (fmt, name, 100 * best / drawn, g))
            c.note("%s class %d patterns: %+.1f points over chance (%s)" % (label, car, gain, ", ".join(words)))
            c.expect(gain <= PATTERN_LIMIT + 1e-9, "%s class %d: the keys' patterns gain %.1f points of 100 over "
                     "blind chance, more than %.0f" % (label, car, gain, PATTERN_LIMIT))


def check_study(topics, items, media_root, c):
    first = {integer(t, "DriveTeachID"): t["DriveTeachFirstName"] for t in topics}
    per = defaultdict(list)
    for it in items:
        per[integer(it, "DriveTeachID")].append(it)
    c.expect(set(per) <= set(first), "items of missing topics: %s" % sorted(set(per) - set(first)))
    packs = {"交通标志": "RoadMarkerPack", "交通法规": "LawPagePack"}
    files = {area: {n.lower() for n in os.listdir(os.path.join(media_root, p))} for area, p in packs.items()}
    for tid, area in first.items():
        c.expect(area in ("交通法规", "交通标志", "仪表图解", "考试指南"), "topic %d: area %r" % (tid, area))
        c.expect(len(per[tid]) > 0, "topic %d has no items" % tid)
        if area == "交通标志":
            c.expect("j%d.jpg" % tid in files[area], "topic %d: no tile picture J%d.jpg" % (tid, tid))
        for it in per[tid]:
            kind = it["TeachType"].lower()
            c.expect(kind in ("jpg", "bmp", "png", "gif", "swf", "txt", "rtf"),
                     "topic %d item %s: type %r" % (tid, it["TeachName"], kind))
            c.expect(it["TeachCaption"].strip() != "", "topic %d item %s: no caption" % (tid, it["TeachName"]))
            if area in files:
                c.expect(("%s.%s" % (it["TeachName"], kind)).lower() in files[area],
                         "topic %d: %s.%s not in %s" % (tid, it["TeachName"], kind, packs[area]))
    for tid in range(1, 8):
        c.expect(first.get(tid) == "交通标志", "sign page topic %d missing or not 交通标志" % tid)
    c.expect(any(len(per[t]) == 30 for t in range(1, 8)), "no sign page topic with 30 items")
    c.expect(any(len(per[t]) > 12 for t in range(1, 8)) and any(len(per[t]) <= 12 for t in range(1, 8)),
             "sign pages do not show both one and several pages")
    for tid in (15, 42):
        c.expect(tid in first, "rich edit topic %d missing" % tid)
    c.expect(any(t in first for t in range(17, 31)), "no full page topic of 17-30")
    c.expect(any(t in first for t in range(43, 46)), "no full page topic of 43-45")
    for tid in range(32, 42):
        c.expect(len(per[tid]) == 1, "topic %d of the ten-page document has %d items" % (tid, len(per[tid])))
    known = set(range(1, 8)) | {15, 42} | set(range(17, 31)) | set(range(32, 46))
    c.expect(set(first) - known, "no topic with another ID")
    areas = Counter(first.values())
    c.expect(areas["交通法规"] > 0 and areas["交通标志"] > 0, "study areas: %s" % dict(areas))
    c.note("topics: %s; other IDs %s; items per sign page %s"
           % (dict(areas), sorted(set(first) - known), [len(per[t]) for t in range(1, 8)]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--db", required=True)
    ap.add_argument("--cipher", required=True)
    ap.add_argument("--deployment", required=True)
    ap.add_argument("--media", required=True)
    ap.add_argument("--sqlcipher", default="sqlcipher")
    ap.add_argument("--summary", action="store_true")
    a = ap.parse_args()
    if not os.path.exists(a.db):
        print("no shipped DriveDB.mdb at %s" % a.db)
        return 77
    ini = configparser.ConfigParser(interpolation=None)
    ini.read(a.deployment, encoding="utf-8")
    password = ini["Database"]["Password"]

    c = Check()
    with open(a.db, "rb") as f:
        c.expect(not f.read(16).startswith(b"SQLite format 3"), "DriveDB.mdb is not encrypted")
    q = lambda sql: read_table(a.sqlcipher, a.db, password, sql)
    tables = {r["name"] for r in q("select name from sqlite_master where type='table'")}
    for t in ("Sub", "Chapter", "ExamInfo", "FinishedSub", "LastOrderSub", "DriveTeach", "DriveTeachList"):
        c.expect(t in tables, "table %s missing" % t)
    if "LastOrderSub" in tables:
        cols = [r["name"].lower() + " " + r["type"].lower() for r in q("pragma table_info(LastOrderSub)")]
        c.expect(cols == ["subid integer", "myanswer varchar(50)", "subjectid integer"],
                 "LastOrderSub columns %s" % cols)
        q("select * from LastOrderSub where MyAnswer <> '' and SubjectID = 1")

    cipher = Cipher(a.cipher)
    check_cipher(cipher, c)
    subs = q("select * from Sub order by SubID")
    chapters = {integer(r, "ChapterID") for r in q("select ChapterID from Chapter")}
    decoded = check_questions(subs, chapters, cipher, c)
    exam = q("select * from ExamInfo")
    subject_of = check_banks(subs, chapters, exam, q("select * from FinishedSub"), c)
    check_patterns(subs, decoded, exam, c)
    check_media(subs, subject_of, a.media, c)
    check_study(q("select * from DriveTeach"), q("select * from DriveTeachList"), a.media, c)

    if a.summary or c.failures:
        for line in c.facts:
            print(line)
    for line in c.failures:
        print("FAIL: " + line)
    print("%d failures" % len(c.failures))
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
