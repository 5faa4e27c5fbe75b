#!/usr/bin/python3
# The real brelin-monitor as an owner with the keyboard and a screen reader meets it, over the
# accessibility bus: started against a simulator in a language (LANG=…), the password typed,
# the refresh pressed (the band boxes and the data switch become usable), ">" pressed to open
# the console; then Tab from the password box, key by key (xdotool), reading the focused
# control's name, until the focus comes back. Checks that the walk reaches the sixteen action
# buttons and every check box, that no control taking the focus is nameless, the texts of the
# language (English: no Chinese but the device's own; Chinese: the design's captions and Qt's
# "是"/"否"), that the two labels pressed like buttons (the download rate, "NetMode-List") are
# stops in reading order and Space on each does what its click does, and that a second start
# brings the window forward instead of vanishing.
#
#   keyboard_walk.py BRELIN_MONITOR en|zh [--shot FILE]
#
# The window runs with --demo: its simulated device is inside it, on loopback, and its password
# needs no keyring.
#
# Needs a display and a session bus (tests/support/with-xvfb.sh dbus-run-session -- ...).
import os
import re
import subprocess
import sys
import time

import pyatspi
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi import find_app, nodes  # noqa: E402

ACTIONS = {
    "en": ["Show signal", "Refresh", "Device status", "Log in", "Device bands", "Lock band",
           "Release", "Restart", "Shutdown", "POST", "GET", "Login State", "Log out",
           "Device info", "Search", "Preferred net"],
    "zh": ["显示信号", "刷新", "显示设备状态", "登录", "显示设备频段", "锁频", "解除", "Restart",
           "Shutdown", "POST", "GET", "Login State", "注销", "显示设备信息", "搜索所有网络",
           "选择首选网络"],
}
# The labels pressed like buttons: their accessible names (what pressing does), the stop Tab
# reaches just before each, and the console's content box.
RATE = {"en": "Switch the rate unit (bytes or bits per second)", "zh": "切换速率单位（字节/秒或比特/秒）"}
NETMODE = {"en": "Show the network mode list in the console", "zh": "在控制台中显示网络模式列表"}
BEFORE_RATE = {"en": "On", "zh": "启用"}             # the mobile-data box
BEFORE_NETMODE = {"en": "Clear", "zh": "Clear"}
CONTENT = {"en": "request content", "zh": "请求内容"}
RATE_TEXT = re.compile(r"^[0-9.]+ ?[KMGT]?(B/s|bps)$")
CHINESE = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text, file=sys.stderr)


def find(app, role, name, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        for n in nodes(app):
            if n.getRoleName() == role and n.name == name:
                return n
        time.sleep(0.2)
    seen = sorted({n.name for n in nodes(app) if n.getRoleName() == role})
    raise SystemExit(f"keyboard_walk: no {role} {name!r} among {seen}")


def states(node):
    return node.getState()


def focused(app):
    for n in nodes(app):
        s = states(n)
        if s.contains(pyatspi.STATE_FOCUSED):
            return n
    return None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(0.08)


def main(argv):
    monitor, lang = argv[1], argv[2]
    shot = argv[argv.index("--shot") + 1] if "--shot" in argv else None
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("BRELIN_PASSWORD", None)
    window = subprocess.Popen([monitor, "--demo"], env=env)
    try:
        app = find_app("brelin-monitor", "keyboard_walk", process=window)
        en = lang == "en"
        refresh = ACTIONS[lang][1]
        password = next(n for n in nodes(app) if n.getRoleName() == "password text")
        # The walk needs a refresh ended (while it runs every action button is locked) with the
        # bands read (the lock button and the band boxes wait for them). On a loaded machine a
        # read can time out: an ended refresh without the bands is pressed again.
        refresh_button = find(app, "push button", refresh)
        lock = find(app, "push button", ACTIONS[lang][5])
        enabled = lambda n: states(n).contains(pyatspi.STATE_ENABLED)  # noqa: E731
        pressed, end = 0.0, time.time() + 90
        while time.time() < end and not (enabled(refresh_button) and enabled(lock)):
            if enabled(refresh_button) and time.time() - pressed > 3:
                refresh_button.queryAction().doAction(0)
                pressed = time.time()
            time.sleep(0.2)
        if not (enabled(refresh_button) and enabled(lock)):
            raise SystemExit("keyboard_walk: no refresh of the demo read its bands within 90 s")
        time.sleep(0.5)

        # Texts in the language.
        for n in nodes(app):
            texts = [n.name or "", n.description or ""]
            if n.getRoleName() in ("label", "push button", "check box", "radio button"):
                if en and any(CHINESE.search(t) for t in texts) and n.name not in OPERATORS:
                    fail(f"Chinese in English: {n.getRoleName()} {texts}")
        if shot:
            subprocess.run(f"xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng > '{shot}'",
                           shell=True, check=True)

        # Tab from the password box, with the console open.
        find(app, "push button", "show the console" if en else "显示控制台").queryAction().doAction(0)
        time.sleep(0.3)
        # No window manager: the keyboard's focus is given to the window by hand.
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Brelin monitor", "windowfocus", "--sync"],
                       check=True, timeout=20)
        password.queryComponent().grabFocus()
        time.sleep(0.3)
        walk = []
        for _ in range(400):
            f = focused(app)
            if f is None:
                fail("nothing has the focus")
                break
            walk.append((f.getRoleName(), f.name))
            if not (f.name or "").strip():
                fail(f"a {f.getRoleName()} takes the focus without a name")
            key("Tab")
            if len(walk) > 1 and focused(app) is not None and focused(app).getRoleName() == "password text":
                break
        print("TAB ORDER:", " → ".join(name or f"<{role}>" for role, name in walk))
        names = [name for _, name in walk]
        for action in ACTIONS[lang]:
            if action not in names:
                fail(f"Tab never reaches the action button {action!r}")
        boxes = [n for n in nodes(app) if n.getRoleName() == "check box"
                 and states(n).contains(pyatspi.STATE_SHOWING) and states(n).contains(pyatspi.STATE_ENABLED)]
        missed = [b.name for b in boxes if ("check box", b.name) not in walk]
        if missed:
            fail(f"Tab never reaches the check boxes {missed}")
        print(f"walk: {len(walk)} stops, {len(boxes)} check boxes, all 16 action buttons"
              if not failures else f"walk: {len(walk)} stops")

        # The pressable labels are stops, each right after the control before it in reading order.
        for name, before in ((RATE[lang], BEFORE_RATE[lang]), (NETMODE[lang], BEFORE_NETMODE[lang])):
            if ("push button", name) not in walk:
                fail(f"Tab never reaches {name!r}")
            elif walk.index(("push button", name)) == 0 or walk[walk.index(("push button", name)) - 1][1] != before:
                fail(f"{name!r} is not the stop after {before!r}")
        press_labels(app, lang)

        # Space presses the focused action button: Qt's own dialog asks, in the language.
        find(app, "push button", ACTIONS[lang][14]).queryComponent().grabFocus()
        time.sleep(0.2)
        key("space")
        yes, no = ("&Yes", "&No") if en else ("是(&Y)", "否(&N)")
        dialog_buttons = []
        end = time.time() + 10
        while time.time() < end and not dialog_buttons:
            dialog_buttons = [n.name for n in nodes(app) if n.getRoleName() == "push button"
                              and n.name and ("Yes" in n.name or "No" in n.name or "是" in n.name or "否" in n.name)]
            time.sleep(0.2)
        print("dialog buttons:", dialog_buttons)
        want = ["Yes", "No"] if en else ["是", "否"]
        for w in want:
            if not any(w in b for b in dialog_buttons):
                fail(f"the confirmation has no {w!r} button: {dialog_buttons}")
        key("Escape")
        time.sleep(0.3)

        # A second start comes to the running window and ends; with --demo the window says so.
        second = subprocess.run([monitor, "--demo"], env=env, timeout=20)
        if second.returncode != 0:
            fail(f"the second start ended with {second.returncode}")
        notice = None
        end = time.time() + 10
        while time.time() < end and notice is None:
            for n in nodes(app):
                if n.getRoleName() == "label" and n.name and ("already running" in n.name or "已在运行" in n.name):
                    notice = n.name
            time.sleep(0.2)
        print("second start:", notice)
        if notice is None:
            fail("the running window did not tell the demo's second start that it runs")
    finally:
        window.kill()
        window.wait()
    if failures:
        raise SystemExit(1)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def press_labels(app, lang):
    """Space on each pressable label does what its click does: NetMode-List shows the device's
    network mode list in the console's content box; the download rate switches the unit that
    the next refresh shows (the upload rate beside it shows it too)."""
    content = find(app, "text", CONTENT[lang])
    content.queryEditableText().setTextContents("")
    netmode = find(app, "push button", NETMODE[lang])
    netmode.queryComponent().grabFocus()
    time.sleep(0.2)
    key("space")
    end = time.time() + 10
    while time.time() < end and "NetworkModeList" not in text_of(content) and "LTEBandList" not in text_of(content):
        time.sleep(0.2)
    shown = text_of(content)
    print("NetMode-List by Space:", shown[:60].replace("\n", " "), "…")
    if "LTEBandList" not in shown:
        fail(f"Space on {NETMODE[lang]!r} did not show the network mode list: {shown[:80]!r}")

    def upload_rate():
        rates = [n.name for n in nodes(app) if n.getRoleName() == "label" and RATE_TEXT.match(n.name or "")]
        return rates[0] if rates else ""

    rate = find(app, "push button", RATE[lang])
    refresh = find(app, "push button", ACTIONS[lang][1])
    for want in ("bps", "B/s"):
        rate.queryComponent().grabFocus()
        time.sleep(0.2)
        key("space")
        refresh.queryAction().doAction(0)
        end = time.time() + 20
        while time.time() < end and not upload_rate().endswith(want):
            time.sleep(0.2)
        print(f"rate unit by Space: {upload_rate()} ({rate.description})")
        if not upload_rate().endswith(want):
            fail(f"Space on {RATE[lang]!r} and a refresh show {upload_rate()!r}, not {want}")


# The operator's name is the device's text (its network code's name, as the device's own web
# page shows it), never translated.
OPERATORS = {"中国联通", "中国电信", "中国移动"}

if __name__ == "__main__":
    main(sys.argv)
