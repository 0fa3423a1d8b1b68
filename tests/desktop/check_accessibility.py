#!/usr/bin/python3
"""Karvello read through the accessibility bus (AT-SPI) as a screen reader reads it: the main
window as a frame named by its caption, the menu buttons by their names and keys, a random
practice set opened by the menu button's action, the question, the grid and the progress bar with
their current values, the answer buttons with their options, an answer given by an answer
button's action and the grid then telling one question answered.

Usage: check_accessibility.py PROGRAM-FOLDER
It starts an X server of its own (Xvfb -displayfd) and a D-Bus session on it, and runs itself
inside. Without Xvfb, dbus-run-session or pyatspi it ends with CTest's skip code 77, or fails
where real windows must run (KV_REAL_WINDOWS=required, as ./test sets it).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
INSIDE = "--inside-session"

try:
    import pyatspi
except ImportError:
    pyatspi = None

MENU = ["首页", "题库选择", "章节练习", "顺序练习", "随机练习", "模拟考试", "键盘设置", "交通法规", "交通标志",
        "错题本", "考试记录"]
KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-"]


def menu_name(name):
    """A menu button's spoken name: its caption, then its key."""
    return f"{name}（Alt+{KEYS[MENU.index(name)]}）"


def walk(acc, depth=0, limit=30):
    """Every accessible below `acc` (breadth first)."""
    queue = [(acc, 0)]
    while queue:
        node, d = queue.pop(0)
        yield node
        if d >= limit:
            continue
        try:
            n = node.childCount
        except Exception:
            continue
        for i in range(n):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            if child is not None:
                queue.append((child, d + 1))


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(what, test, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = test()
        if found:
            return found
        time.sleep(0.2)  # another process: its tree is all we can watch
    raise AssertionError("timed out waiting for " + what)


def main():
    prog_src = sys.argv[1]
    scratch = tempfile.mkdtemp()
    prog = os.path.join(scratch, "prog")
    shutil.copytree(prog_src, prog)
    run = os.path.join(scratch, "run")
    os.mkdir(run, 0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               TMPDIR=scratch, XDG_RUNTIME_DIR=run, HOME=scratch)
    env.pop("KARVELLO_BOX_LOG", None)
    program = subprocess.Popen([os.path.join(prog, "Karvello")], env=env)
    failures = []
    try:
        desktop = pyatspi.Registry.getDesktop(0)

        def our_app():
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                try:
                    if a is not None and a.get_process_id() == program.pid:
                        return a
                except Exception:
                    pass
            return None

        app = wait_for("the program on the accessibility bus", our_app)

        frames = [a for a in walk(app, limit=1) if a.getRoleName() == "frame"]
        if not frames or not frames[0].name.startswith("Vorlenta"):
            failures.append("main window: " + ", ".join(f"{a.getRoleName()} {a.name!r}" for a in walk(app, limit=1)))

        names = {menu_name(n): n for n in MENU}

        def buttons():
            return {names[b.name]: b for b in walk(app) if b.getRoleName() == "push button" and b.name in names}

        menu = wait_for("the menu buttons", lambda: (lambda m: m if len(m) == len(MENU) else None)(buttons()))
        for name in MENU:
            if menu[name].description != "菜单":
                failures.append(f"menu button {name}: description {menu[name].description!r}")

        menu["随机练习"].queryAction().doAction(0)

        def named(role, name):
            for a in walk(app):
                if a.getRoleName() == role and a.name == name and showing(a):
                    return a
            return None

        grid = wait_for("the question grid", lambda: named("list", "考题列表"))
        bar = wait_for("the progress bar", lambda: named("progress bar", "答题进度"))
        wait_for("question 1 current", lambda: grid.description.startswith("第1题，共"))
        if "已答0题" not in grid.description:
            failures.append("grid before answering: " + grid.description)
        if grid.queryValue().currentValue != 1:
            failures.append(f"grid value {grid.queryValue().currentValue}")
        if not bar.description.startswith("第1题，共"):
            failures.append("bar: " + bar.description)
        stem = wait_for("the question text",
                        lambda: next((a for a in walk(app) if a.description == "题目" and a.name.strip()), None))
        print("question:", stem.name)

        answer = wait_for("an answer button",
                          lambda: next((a for a in walk(app) if a.getRoleName() == "push button"
                                        and a.description == "作答：选择这一项" and showing(a)), None))
        print("answering with", answer.name)
        if answer.name in ("A", "B", "C", "D", "对", "错"):
            failures.append("an answer button named by its letter alone: " + answer.name)
        answer.queryAction().doAction(0)
        wait_for("one question answered", lambda: "已答1题" in grid.description)
        print("grid:", grid.description, "| bar:", bar.description)

        # The key page: each chooser labelled by its line, and the closed lists' entries not on
        # the screen.
        menu["键盘设置"].queryAction().doAction(0)
        combos = wait_for("the eight choosers",
                          lambda: (lambda c: c if len(c) == 8 else None)(
                              [a for a in walk(app) if a.getRoleName() == "combo box" and showing(a)]))
        for c in combos:
            labels = [r.getTarget(i).name for r in c.getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(r.getNTargets())]
            if not any(n.startswith(("答案", "上一题", "下一题")) for n in labels):
                failures.append(f"chooser {c.name!r} labelled by {labels}")
        shown_items = [a for a in walk(app) if a.getRoleName() == "list item" and showing(a)]
        if shown_items:
            failures.append(f"{len(shown_items)} entries of closed lists are SHOWING")
    except AssertionError as e:
        failures.append(str(e))
    finally:
        program.kill()
        program.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    print(f"{0 if failures else 1} passed, {len(failures) and 1} failed")
    return 1 if failures else 0


def unavailable(why):
    required = os.environ.get("KV_REAL_WINDOWS") == "required"
    print(f"accessibility check {'cannot run' if required else 'skipped'}: {why}", file=sys.stderr)
    return 1 if required else SKIP


def private_display_and_session():
    """Runs this script again inside a D-Bus session on an X server of its own."""
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            return unavailable("needs " + tool)
    if pyatspi is None:
        return unavailable("needs pyatspi")
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    try:
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            return unavailable("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), INSIDE]
                               + sys.argv[1:], env=env)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == INSIDE:
        del sys.argv[1]
        sys.exit(main())
    sys.exit(private_display_and_session())
