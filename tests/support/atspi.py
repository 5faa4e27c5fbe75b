# What the real-window scripts share of the accessibility bus: finding the program's
# application and walking its tree of accessible objects.
import time

import pyatspi


def find_app(name, who, timeout=90, process=None):
    """The application `name` once it shows a window; `who` names the caller in the failure.
    With `process` (its Popen), a program that ends before it shows fails at once."""
    end = time.time() + timeout
    while time.time() < end:
        if process is not None and process.poll() is not None:
            raise SystemExit(f"{who}: {name} ended with status {process.returncode} before it showed a window")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    raise SystemExit(f"{who}: {name} did not appear on the accessibility bus")


def nodes(node, depth=0):
    """`node` and everything below it, depth first (at most 30 levels deep)."""
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from nodes(node.getChildAtIndex(i), depth + 1)
