#!/usr/bin/env python3
"""Runs the bank tool as a maintainer does and checks what it reports and what it writes.

The notes come first, then the warnings (written as they are found), then "wrote"; the same
source built twice gives the same file, byte for byte.

usage: check_bank_tool.py --tool karvello-bank --deployment Deployment.ini
"""
import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

QUESTION = """@question {id}
chapter: 1
format: 单选
stem: 机动车在高速公路上发生故障时，警告标志应当设置在车后多远处？{extra}
A: 50米以外
B: 100米以外
C: 150米以外
D: 200米以外
answer: C
explain: {explain}

"""


def source(copies):
    text = "@chapter 1\nname: 法规\n\n"
    text += QUESTION.format(id=1, extra="", explain="选项C正确。")
    for k in range(copies):
        text += QUESTION.format(id=2 + k, extra="", explain="高速公路上应当设在150米以外。")
    return text


def build(tool, deployment, src, out):
    r = subprocess.run([tool, "--out", str(out), "--deployment", deployment, "--no-exam-totals", str(src)],
                       capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        sys.exit("the tool failed (%d):\n%s%s" % (r.returncode, r.stdout, r.stderr))
    return r.stderr.splitlines()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--deployment", required=True)
    a = ap.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        src = tmp / "t.bank"
        src.write_text(source(40), encoding="utf-8")
        lines = build(a.tool, a.deployment, src, tmp / "a.mdb")
        kinds = [line.split(":", 1)[0] for line in lines]
        if kinds != sorted(kinds, key=lambda k: {"note": 0, "warning": 1}.get(k, 2)):
            failures.append("notes, then warnings: %r" % kinds)
        notes = [line for line in lines if line.startswith("note: ")]
        if "note: media names not checked: no media root given" not in notes:
            failures.append("the media note is missing: %r" % notes)
        warnings = [line for line in lines if line.startswith("warning: ")]
        letters = [w for w in warnings if "names option letters (C)" in w]
        near = [w for w in warnings if "is nearly the same as" in w]
        # 41 copies of one question: every pair once, each named by the later one
        if len(letters) != 1 or len(near) != 41 * 40 // 2 or len(warnings) != len(letters) + len(near):
            failures.append("%d letter and %d near-duplicate warnings of %d" % (len(letters), len(near),
                                                                               len(warnings)))
        first = "warning: %s:" % src
        if not near or not near[0].startswith(first) or "question 2 is nearly the same as question 1 " not in near[0]:
            failures.append("the first pair: %r" % near[:1])
        build(a.tool, a.deployment, src, tmp / "b.mdb")
        if (tmp / "a.mdb").read_bytes() != (tmp / "b.mdb").read_bytes():
            failures.append("two builds of one source differ")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
