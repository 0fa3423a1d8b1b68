#!/usr/bin/env python3
"""The plan of docs/architecture.md against the build.

usage: check_plan.py ARCHITECTURE.md TARGET-PLAN.tsv SOURCE-DIR BUILD-DIR

The table "Folders and targets" is the plan: one row per target, its folder (an empty cell keeps the
one above) and, in "may link", every target of ours it may link, each in backticks (words without
backticks name outside libraries and are not checked). The build's own record (target-plan.tsv,
written by cmake/KvPlan.cmake: target, folder, the targets it links) must match it: every target
of the program's folders is in the table, in its folder, and links only what its row allows. Then
the headers each object file really included (ninja's dependency log) must come from the target's
own folder, from a folder of what it links (directly or through them), or from a C interface
folder of an outside component (an `include/` folder); never from anywhere else in the tree.
"""
import os
import re
import subprocess
import sys


def read_table(path):
    rows = {}
    folder = None
    in_table = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_table = line.strip() == "## Folders and targets"
                continue
            if not in_table or not line.startswith("|") or line.startswith("|---"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 4 or cells[0] == "folder":
                continue
            if cells[0]:
                folder = cells[0].strip("`").rstrip("/")
            for target in re.findall(r"`([^`]+)`", cells[1]):
                rows[target] = (folder, set(re.findall(r"`([^`]+)`", cells[3])))
    return rows


def read_plan(path):
    plan = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 2:
                plan[parts[0]] = (parts[1], set(parts[2].split()) if len(parts) > 2 else set())
    return plan


def closure(plan, target):
    seen, todo = set(), [target]
    while todo:
        t = todo.pop()
        for l in plan.get(t, ("", set()))[1]:
            if l not in seen:
                seen.add(l)
                todo.append(l)
    return seen


def main():
    arch, plan_path, source, build = sys.argv[1:5]
    table = read_table(arch)
    plan = read_plan(plan_path)
    problems = []
    if not table:
        problems.append("no table 'Folders and targets' in " + arch)
    for target, (folder, links) in sorted(plan.items()):
        if target not in table:
            problems.append(f"{target} ({folder}/) is not in the table")
            continue
        planned_folder, allowed = table[target]
        if folder != planned_folder and not folder.startswith(planned_folder + "/"):
            problems.append(f"{target} lives in {folder}/, the table puts it in {planned_folder}/")
        for l in sorted(links - allowed):
            problems.append(f"{target} links {l}, which its row does not allow")
    for target in sorted(set(table) - set(plan)):
        problems.append(f"the table names {target}, which the build does not define")

    # The headers really included, object by object.
    folders = {t: f for t, (f, _) in plan.items()}
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
    source = os.path.realpath(source) + "/"
    target = None
    for line in deps.splitlines():
        m = re.match(r"\S*CMakeFiles/([^/]+)\.dir/\S*: #deps", line)
        if m:
            target = m.group(1) if m.group(1) in plan else None
            continue
        if not target or not line.startswith("    "):
            continue
        header = os.path.realpath(line.strip())
        if not header.startswith(source) or header.startswith(os.path.realpath(build) + "/"):
            continue
        rel = header[len(source):]
        own = folders[target]
        allowed = [own] + [folders[l] for l in closure(plan, target) if l in folders]
        if any(rel.startswith(f + "/") for f in allowed) or "/include/" in rel:
            continue
        problems.append(f"{target} includes {rel}, from a folder it does not link")
    seen = set()
    for p in problems:
        if p not in seen:
            print("PLAN:", p)
            seen.add(p)
    print(f"{len(plan)} targets, {len(seen)} departures from the plan")
    return 1 if seen else 0


if __name__ == "__main__":
    sys.exit(main())
