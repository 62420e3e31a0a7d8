#!/usr/bin/env python3
"""The web build in a real browser.

Serves build/web on 127.0.0.1 (its precompressed copies where the browser
takes them), opens it in headless Chromium (driven through its DevTools
protocol over a pipe, standard library only), plays key scripts through the
page's address (the explore screen among them) and types keys as a user
would, and compares the canvas, pixel for pixel, and the screen reader's text
with what the headless back end shows for the same keys (render_snapshots,
from the desktop build). A reload keeps an edit. The toolbar is used by the
keyboard alone; a phone (touch, 390x844) walks the menu, an evaluation and the
editor by taps; files that are no data file are refused; with the server gone
the page opens from its offline copy.

    browser_test.py --web build/web --renderer build/ci/tests/platform/web/render_snapshots

Prints the load and key timings it measured; the closing line counts the checks.
"""

import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import re
import select
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))

# The title screen and the menu, a theory page, an evaluation with both
# diagrams and the closing box.
TOUR = """
snap title
Enter snap theory PgDn snap theory2 Esc snap back
Down Enter snap list Enter snap reading
Enter "41.75" Enter "35.5" Enter "8.27e-12" Enter snap readings
Enter snap comparison "A" snap closing Enter snap menu
"""
# The editor: the first frequency of the first material changed, which the
# editor writes to the data file at once.
EDIT = """
Down Down Enter snap editor Right Space "123.6" Enter snap edited Esc snap menu
"""
# The explore screen (?explore=1): the plane, the cursor moved and snapped to
# a point, the construction, the views over frequency, the model moved by hand
# and the least-squares key, which fits in the browser as the desktop program
# does (the same pixels: the model panel's values, the rms, the curve); Esc
# leads to the program. The time from "prefit" to "fitted" is the web fit
# with its redraw.
EXPLORE = """
snap plane Right Right Up Up snap moved Tab snap point "K" snap construction "V" snap frequency
"V" snap modulus "V" snap conductivity "V" "M++M" snap prefit "L" snap fitted Esc snap program
"""
WEB_FIT_MS_MOST = 50
# Started by the page's own button on material 2: the explore screen, untouched.
EXPLORE_BUTTON_SCRIPT = "snap button"
# After a reload: the editor shows the edit.
AFTER_RELOAD = "Down Down Enter snap reloaded"

# Typed on the page's keyboard (DevTools key events), Czech letters included:
# the first material's name is edited, and the editor left, which writes it.
# The script gives the same keys.
TYPED = [("ArrowDown", 40), ("ArrowDown", 40), ("Enter", 13), (" ", 0)] + [(c, 0) for c in "Voda čšř"] + \
        [("Enter", 13), "typed", ("ArrowDown", 40), ("Escape", 27), "left"]
IDLE_SECONDS = 3

# On a phone, by taps: the menu's first line, a swipe to the theory's next
# page, the key bar's Esc; the menu's second line and the list's first name,
# the readings typed on the key bar's number keys ('e' and '-' among them);
# the menu's third line, the editor by the key bar. The script gives the same
# keys for the headless pictures.
PHONE_SCRIPT = """
Enter snap p-theory PgDn snap p-theory2 Esc snap p-menu Down Enter snap p-list Enter snap p-diagram
Enter snap p-prompt "41.75" snap p-typing Enter "35.5" Enter "8.27e-12" Enter snap p-readings
Enter snap p-comparison Enter snap p-closing Enter snap p-menu2
Down Down Enter snap p-editor Right Space "123.6" Enter snap p-edited Esc snap p-back
"""
PHONE = [("cell", 40, 10), "p-theory", ("swipe",), "p-theory2", ("key", "Escape"), "p-menu",
         ("cell", 40, 11), "p-list", ("cell", 14, 7), "p-diagram", ("key", "Enter"), "p-prompt"] + \
        [("key", c) for c in "41.75"] + ["p-typing", ("key", "Enter")] + \
        [("key", c) for c in "35.5"] + [("key", "Enter")] + [("key", c) for c in "8.27e-12"] + \
        [("key", "Enter"), "p-readings", ("key", "Enter"), "p-comparison", ("key", "Enter"), "p-closing",
         ("key", "Enter"), "p-menu2", ("cell", 40, 12), "p-editor", ("key", "ArrowRight"), ("key", " ")] + \
        [("key", c) for c in "123.6"] + [("key", "Enter"), "p-edited", ("key", "Escape"), "p-back"]

# Files offered as the data file that are none: each refused with its reason
# in Czech, the browser's file kept.
BAD_UPLOADS = [
    ("bad.DAT", b"[Sklo]\r\n 100 abc 1\r\n", ["program ho nepřečte", "bad.DAT, line 2"]),
    ("obrazek.DAT", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", ["binární data"]),
    ("velky.DAT", b"[Sklo]\r\n" + b" 100 5 1\r\n" * 110000, ["příliš velký"]),
    ("utf8.DAT", "[Křemík 25 °C]\r\n 1E9 3 1\r\n".encode(), ["kódování UTF-8"]),
    ("utf16.DAT", "[Voda]\r\n 1E9 3 1\r\n".encode("utf-16"), ["kódování UTF-16"]),
]

# Where the toolbar's controls are and what Tab passes on the way round.
ELEMENT_AT_FOCUS = "(document.activeElement && (document.activeElement.id || document.activeElement.tagName))"

TYPED_SCRIPT = 'Down Down Enter Space "Voda čšř" Enter snap typed Down Esc snap left'


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
            print(f"ok    {what}")
        else:
            self.failed += 1
            print(f"FAIL  {what}")


class DevTools:
    """Chromium's DevTools protocol over --remote-debugging-pipe: JSON
    messages ended by a NUL byte, commands on fd 3, answers on fd 4."""

    def __init__(self, chromium, profile):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--disable-default-apps", "--mute-audio",
                f"--user-data-dir={profile}", "--remote-debugging-pipe", "--window-size=1400,1100"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise

        def wire():
            # Out of the way first, so that neither end lands on the other's number.
            read_end, write_end = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        self.process = subprocess.Popen(args + ["about:blank"], pass_fds=(3, 4), preexec_fn=wire,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.session = None

    def close(self):
        try:
            self.command("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise TimeoutError("the browser does not answer")
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser has gone")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def command(self, method, params=None, session=True, timeout=30):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def open_page(self):
        target = self.command("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.command("Target.attachToTarget", {"targetId": target, "flatten": True},
                                    session=False)["sessionId"]
        self.command("Page.enable")
        self.command("Runtime.enable")

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                   "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None  # the page is being replaced (a navigation, a reload)
            if value:
                return value
            time.sleep(0.02)
        raise TimeoutError(f"never true: {expression}")

    def navigate(self, url):
        self.command("Page.navigate", {"url": url})

    def task_seconds(self):
        metrics = self.command("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

    def choose_file(self, selector, path):
        root = self.command("DOM.getDocument")["root"]["nodeId"]
        node = self.command("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
        self.command("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})

    def press(self, key, code, modifiers=0):
        down = {"type": "keyDown" if code == 0 else "rawKeyDown", "key": key, "modifiers": modifiers}
        if code:
            down["windowsVirtualKeyCode"] = code
        if code == 0:
            down["text"] = key
        self.command("Input.dispatchKeyEvent", down)
        self.command("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "windowsVirtualKeyCode": code,
                                                "modifiers": modifiers})
        if code in (13, 32):  # the browser acts on a focused button at these two
            self.command("Input.dispatchKeyEvent", {"type": "char", "key": key, "text": "\r" if code == 13 else " "})

    def tap(self, x, y):
        """A finger's tap, as the browser's gestures see it (the click included)."""
        self.command("Input.synthesizeTapGesture", {"x": x, "y": y, "gestureSourceType": "touch"})

    def swipe(self, x0, y0, x1, y1, steps=6):
        self.command("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x0, "y": y0}]})
        for i in range(1, steps + 1):
            point = {"x": x0 + (x1 - x0) * i / steps, "y": y0 + (y1 - y0) * i / steps}
            self.command("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [point]})
        self.command("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def phone(self, width, height):
        """A phone's screen in portrait (width < height) or landscape, touch only."""
        self.command("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True,
            "screenOrientation": {"type": "portraitPrimary" if width < height else "landscapePrimary",
                                  "angle": 0 if width < height else 90}})
        self.command("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder as doc/web.md says: a file's .br or .gz copy, where the
    browser takes that encoding, with Content-Encoding and the file's own type."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}
    encodings = [("br", ".br"), ("gzip", ".gz")]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in self.encodings:
            if encoding in accepted and os.path.isfile(path + suffix):
                f = open(path + suffix, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.end_headers()
                return f
        return super().send_head()

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def references(renderer, work, name, script, explore=None):
    """The headless back end's pictures of `script`, run on the data file in `work`
    (with `explore`, the explore screen of that material first, as the page's ?explore=K)."""
    script_file = os.path.join(work, f"{name}.keys")
    with open(script_file, "w", encoding="utf-8") as f:
        f.write(script)
    out = os.path.join(work, name)
    listing = subprocess.run([renderer, script_file, out] + ([str(explore)] if explore else []), cwd=work,
                             check=True, capture_output=True, text=True).stdout
    pictures = {}
    for line in listing.splitlines():
        snap, width, height = line.split()
        with open(os.path.join(out, f"{snap}.rgba"), "rb") as f:
            rgba = f.read()
        with open(os.path.join(out, f"{snap}.txt"), encoding="utf-8") as f:
            text = f.read()
        pictures[snap] = (int(width), int(height), rgba, text)
    return pictures


def reader_text(text_dump):
    """The headless text snapshot as the page's screen reader region has it: no trailing blanks."""
    return "".join(line.rstrip(" ") + "\n" for line in text_dump.split("\n")[:-1])


def compare(checks, devtools, expected, label):
    """The page's snapshots against the headless ones: every pixel, and on a
    text screen the screen reader region's text."""
    for snap, (width, height, pixels, text) in expected.items():
        got = devtools.evaluate(f"kvtTest.snapshotBase64({json.dumps(snap)})")
        if got is None:
            checks.check(False, f"{label}: snapshot {snap} taken in the page")
            continue
        data = base64.b64decode(got["rgba"])
        same_size = (got["width"], got["height"]) == (width, height)
        differing = sum(1 for i in range(0, min(len(data), len(pixels)), 4) if data[i:i + 3] != pixels[i:i + 3]) \
            if same_size else -1
        checks.check(same_size and differing == 0 and len(data) == len(pixels),
                     f"{label}: {snap} ({width}x{height}) the same as headless"
                     + ("" if differing <= 0 else f" - {differing} pixels differ"))
        if height == 400:  # a text screen
            differ = [(i + 1, a, b) for i, (a, b) in enumerate(zip((got["text"] or "").split("\n"),
                                                                   reader_text(text).split("\n"))) if a != b]
            checks.check(got["text"] == reader_text(text),
                         f"{label}: {snap}: the screen reader's text is the headless text snapshot"
                         + (f" - first difference in line {differ[0]!r}" if differ else ""))


def check_compression(checks, devtools, web):
    """The build's .gz and .br copies hold the files, and the page came compressed."""
    for name in ("index.html", "kvt.js", "kvt.wasm", "kvt-page.js", "kvt-page.css", "kvt-sw.js"):
        with open(os.path.join(web, name), "rb") as f:
            original = f.read()
        with open(os.path.join(web, name + ".gz"), "rb") as f:
            unzipped = gzip.decompress(f.read())
        unbrotli = subprocess.run(["brotli", "-d", "-c", os.path.join(web, name + ".br")], check=True,
                                  capture_output=True).stdout
        checks.check(unzipped == original and unbrotli == original, f"{name}.gz and {name}.br hold {name}")
    sizes = devtools.evaluate("performance.getEntriesByType('resource').filter((e) => /kvt\\.(wasm|js)$/.test(e.name))"
                              ".map((e) => [e.name.split('/').pop(), e.encodedBodySize, e.decodedBodySize])")
    total = [sum(x[1] for x in sizes), sum(x[2] for x in sizes)]
    print(f"size  kvt.js + kvt.wasm as the page loaded them: {total[0]} bytes for {total[1]}")
    checks.check(len(sizes) == 2 and total[0] * 2 < total[1],
                 f"the page loads kvt.js and kvt.wasm compressed ({sizes!r})")


def phone_walk(checks, args, port, work):
    """A phone (390x844, touch): the layout in portrait and landscape, then the
    menu, an evaluation and the editor by taps, each screen as headless."""
    phone_work = os.path.join(work, "phone")
    os.makedirs(phone_work)
    shutil.copy(os.path.join(ROOT, "examples", "KVT.DAT"), os.path.join(phone_work, "KVT.DAT"))
    phone = DevTools(args.chromium, os.path.join(work, "phone-profile"))
    try:
        phone.open_page()
        phone.phone(390, 844)
        phone.navigate(page_url(port))
        phone.wait_for("window.kvtTest && kvtTest.idle()")
        layout = ("(() => { const v = visualViewport; const r = document.getElementById('screen').getBoundingClientRect();"
                  " const k = document.getElementById('keybar').getBoundingClientRect();"
                  " const small = [...document.querySelectorAll('button, input[type=number]')]"
                  ".filter((b) => b.offsetParent !== null).map((b) => b.getBoundingClientRect())"
                  ".filter((b) => b.width < 48 || b.height < 48).length;"
                  " return {vw: v.width, vh: v.height, left: r.left, right: r.right, top: r.top, bottom: r.bottom,"
                  " ratio: r.width / r.height, kLeft: k.left, kTop: k.top, kRight: k.right, kBottom: k.bottom,"
                  " keybar: !document.getElementById('keybar').hidden, small,"
                  " zoom: getComputedStyle(document.documentElement).touchAction}; })()")
        portrait = phone.evaluate(layout)
        checks.check(portrait["keybar"] and portrait["left"] >= 0 and portrait["right"] <= portrait["vw"] + 0.5
                     and portrait["right"] - portrait["left"] >= 0.95 * portrait["vw"]
                     and abs(portrait["ratio"] - 4 / 3) < 0.01 and portrait["bottom"] <= portrait["kTop"] + 0.5
                     and portrait["kBottom"] <= portrait["vh"] + 0.5 and portrait["small"] == 0
                     and portrait["zoom"] == "manipulation",
                     f"phone, portrait: the whole screen across the width, the key bar below, every control at least "
                     f"48 px, no double-tap zoom ({portrait!r})")
        phone.phone(844, 390)
        phone.wait_for("document.getElementById('stage').classList.contains('beside')", timeout=10)
        landscape = phone.evaluate(layout)
        checks.check(landscape["top"] >= 0 and landscape["bottom"] <= landscape["vh"] + 0.5
                     and landscape["left"] >= 0 and landscape["right"] <= landscape["kLeft"] + 0.5
                     and landscape["kRight"] <= landscape["vw"] + 0.5 and abs(landscape["ratio"] - 4 / 3) < 0.01,
                     f"phone, landscape: the whole screen with the key bar beside it ({landscape!r})")
        phone.phone(390, 844)
        phone.wait_for("!document.getElementById('stage').classList.contains('beside')", timeout=10)

        number_prompt = None
        typed_prompt = ""
        for step in PHONE:
            phone.wait_for("kvtTest.idle()", timeout=10)
            if isinstance(step, str):
                phone.evaluate(f"kvtPage.recordSnapshot({json.dumps(step)}), true")
                if step == "p-prompt":
                    number_prompt = phone.evaluate(
                        "[kvtTest.lineEntry, !document.getElementById('number-keys').hidden,"
                        " document.querySelector('#keybar [data-key=e]').offsetParent !== null,"
                        " document.activeElement.id, document.getElementById('type-in').inputMode]")
                if step == "p-typing":
                    typed_prompt = phone.evaluate("document.getElementById('prompt').textContent")
                continue
            if step[0] == "cell":
                x, y = phone.evaluate(f"(() => {{ const r = document.getElementById('screen').getBoundingClientRect();"
                                      f" return [r.left + ({step[1]} - 0.5) / 80 * r.width,"
                                      f" r.top + ({step[2]} - 0.5) / 25 * r.height]; }})()")
                phone.tap(x, y)
            elif step[0] == "swipe":
                r = phone.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                                   " return [r.left, r.top, r.width, r.height]; })()")
                phone.swipe(r[0] + r[2] * 0.8, r[1] + r[3] / 2, r[0] + r[2] * 0.2, r[1] + r[3] / 2 + 10)
            else:
                x, y = phone.evaluate(f"(() => {{ const b = document.querySelector("
                                      f"{json.dumps('#keybar [data-key=' + json.dumps(step[1]) + ']')})"
                                      f".getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2];"
                                      f" }})()")
                phone.tap(x, y)
        checks.check(number_prompt == [2, True, True, "type-in", "decimal"],
                     f"phone: a number asked brings the number keys with 'e' and the device's decimal keyboard "
                     f"({number_prompt!r})")
        checks.check(typed_prompt.startswith("Vlož ε' pro (ot)=1 <") and typed_prompt.endswith(": 41.75"),
                     f"phone: the screen reader's prompt is the line being typed ({typed_prompt!r})")
        compare(checks, phone, references(args.renderer, phone_work, "phone", PHONE_SCRIPT), "phone")
    finally:
        phone.close()


def page_url(port, keys=None, explore=None):
    query = ([f"explore={explore}"] if explore else []) + ([] if keys is None else ["keys=" + urllib.parse.quote(keys)])
    return f"http://127.0.0.1:{port}/index.html" + ("?" + "&".join(query) if query else "")


def run_script(devtools, port, script, explore=None):
    devtools.navigate(page_url(port, script, explore))
    devtools.wait_for("window.kvtTest && kvtTest.scriptDone === true")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--renderer", default=os.path.join(ROOT, "build", "ci", "tests", "platform", "web",
                                                           "render_snapshots"))
    parser.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = parser.parse_args()
    args.renderer = os.path.abspath(args.renderer)  # it runs in the scratch folder

    checks = Checks()
    size = sum(os.path.getsize(os.path.join(args.web, f)) for f in ("kvt.js", "kvt.wasm"))
    print(f"size  kvt.js + kvt.wasm: {size} bytes")
    checks.check(size <= 2 * 1024 * 1024, "kvt.js + kvt.wasm within 2 MB")

    work = tempfile.mkdtemp(prefix="kvt-browser-test-")
    server = serve(args.web)
    port = server.server_address[1]
    devtools = DevTools(args.chromium, os.path.join(work, "profile"))
    try:
        shutil.copy(os.path.join(ROOT, "examples", "KVT.DAT"), os.path.join(work, "KVT.DAT"))
        devtools.open_page()

        # First visit: the page seeds its storage with the example materials.
        run_script(devtools, port, TOUR)
        ready = devtools.evaluate("kvtTest.readyMs")
        check_compression(checks, devtools, args.web)
        compare(checks, devtools, references(args.renderer, work, "tour", TOUR), "tour")

        run_script(devtools, port, EXPLORE, explore=1)
        compare(checks, devtools, references(args.renderer, work, "explore", EXPLORE, explore=1), "explore")
        web_fit_ms = devtools.evaluate("kvtTest.snapshotTimeMs('fitted') - kvtTest.snapshotTimeMs('prefit')")
        checks.check(web_fit_ms is not None and web_fit_ms <= WEB_FIT_MS_MOST,
                     f"the least-squares key in the browser: {web_fit_ms:.1f} ms with its redraw "
                     f"(at most {WEB_FIT_MS_MOST} ms)")
        after = devtools.evaluate("[kvtTest.exploreProblem, new URLSearchParams(location.search).has('explore'), "
                                  "new URLSearchParams(location.search).get('keys'), "
                                  "document.getElementById('explore').textContent]")
        checks.check(after == ["", False, EXPLORE, "Průzkum"],
                     f"Esc on the explore screen leads to the program, and a reload would not explore again ({after!r})")

        # The page's own control: material 2, "Průzkum", and the same button back.
        devtools.navigate(page_url(port))
        devtools.wait_for("window.kvtTest && kvtTest.idle()")
        devtools.evaluate("document.getElementById('explore-material').value = '2'; "
                          "document.getElementById('explore').click(); true")
        devtools.wait_for("location.search === '?explore=2' && window.kvtTest && kvtTest.idle()")
        devtools.evaluate("kvtPage.recordSnapshot('button'), true")
        compare(checks, devtools, references(args.renderer, work, "button", EXPLORE_BUTTON_SCRIPT, explore=2),
                "explore from the button")
        checks.check(devtools.evaluate("document.getElementById('explore').textContent") == "Zpět do programu",
                     "while exploring, the button leads back to the program")
        devtools.evaluate("document.getElementById('explore').click(); true")
        devtools.wait_for("location.search === '' && window.kvtTest && kvtTest.idle() && "
                          "document.getElementById('explore').textContent === 'Průzkum'")
        checks.check(True, "the button leads back to the program")

        run_script(devtools, port, EDIT)
        compare(checks, devtools, references(args.renderer, work, "edit", EDIT), "edit")

        run_script(devtools, port, AFTER_RELOAD)
        compare(checks, devtools, references(args.renderer, work, "reload", AFTER_RELOAD), "after a reload")

        # The keyboard: a load without a script, keys as a user types them.
        devtools.navigate(page_url(port))
        devtools.wait_for("window.kvtTest && kvtTest.readyMs !== null")
        load_ready = devtools.evaluate("kvtTest.readyMs")
        for item in TYPED:
            if isinstance(item, str):
                devtools.wait_for("kvtTest.idle()", timeout=10)
                devtools.evaluate(f"kvtPage.recordSnapshot({json.dumps(item)}), true")
            else:
                devtools.press(*item)
        compare(checks, devtools, references(args.renderer, work, "typed", TYPED_SCRIPT), "typed keys")
        timings = devtools.evaluate("kvtTest.keyToFrameMs")
        data_file = devtools.evaluate("btoa(String.fromCharCode.apply(null, kvtPage.dataFileBytes()))")
        with open(os.path.join(work, "KVT.DAT"), "rb") as f:
            checks.check(base64.b64decode(data_file) == f.read(),
                         "the data file in the browser's storage is the headless run's, byte for byte")

        # F12 saves the screen (the page's download, caught here).
        devtools.evaluate("kvtPage.saveScreenshot = (name) => { kvtTest.saved = name; }; true")
        devtools.press("F12", 123)
        saved = devtools.wait_for("kvtTest.saved", timeout=10)
        checks.check(re.fullmatch(r"kvt-\d{8}-\d{6}\.png", saved) is not None, f"F12 saves the screen as {saved}")

        # The canvas fills the space between the toolbar and the help line,
        # 4:3, in the device's pixels; the page has its icons and manifest.
        fill = devtools.evaluate(
            "(() => { const c = document.getElementById('screen'); const r = c.getBoundingClientRect();"
            " const f = document.getElementById('frame');"
            " const w = Math.floor(Math.min(f.clientWidth, f.clientHeight * 4 / 3));"
            " return [Math.abs(r.width - w) <= 1, Math.abs(r.height - r.width * 3 / 4) <= 1,"
            " c.width === Math.round(r.width * devicePixelRatio), r.width]; })()")
        checks.check(fill[:3] == [True, True, True], f"the canvas fills the space for it ({fill!r})")
        icons = devtools.evaluate(
            "fetch('manifest.webmanifest').then((r) => r.json()).then((m) => Promise.all(['favicon.svg', 'favicon.png']"
            ".concat(m.icons.map((i) => i.src)).map((f) => fetch(f).then((r) => r.status))))")
        checks.check(icons == [200] * 5, f"the page's icons and manifest are served ({icons!r})")

        # The keyboard alone: Ctrl+M leaves the canvas without a key for the
        # program; Tab goes round every control of the toolbar, Enter on
        # "Stáhnout" downloads and Space on "Otevřít" opens the file chooser,
        # and neither reaches the program; Esc and then Tab leave the canvas,
        # the Esc the program's.
        devtools.evaluate("HTMLAnchorElement.prototype.click = function () { kvtTest.downloaded = this.download; };"
                          "document.getElementById('open-file').click = () => { kvtTest.chooser = true; }; true")
        devtools.wait_for("kvtTest.idle()", timeout=10)
        devtools.evaluate("document.getElementById('screen').focus(), true")
        sent = devtools.evaluate("kvtTest.keysSent")
        devtools.press("m", 77, modifiers=2)
        order = [devtools.evaluate(ELEMENT_AT_FOCUS)]
        for _ in range(20):
            if order[-1] == "screen":
                break
            devtools.press("Tab", 9)
            order.append(devtools.evaluate(ELEMENT_AT_FOCUS))
        toolbar = ["open-data", "download-data", "screenshot", "fullscreen", "keys-toggle", "explore-material",
                   "explore", "screen"]
        checks.check(order == toolbar and devtools.evaluate("kvtTest.keysSent") == sent,
                     f"Ctrl+M leaves the canvas and Tab goes round the toolbar to it, no key for the program ({order})")
        devtools.press("m", 77, modifiers=2)
        devtools.press("Tab", 9)
        devtools.press("Enter", 13)
        devtools.press("Tab", 9, modifiers=8)  # Shift+Tab
        devtools.press(" ", 32)
        got = devtools.evaluate("[kvtTest.downloaded, kvtTest.chooser === true, kvtTest.keysSent, kvtTest.idle()]")
        checks.check(got == ["KVT.DAT", True, sent, True],
                     f"Enter on Stáhnout downloads KVT.DAT, Space on Otevřít opens the chooser, the program gets "
                     f"neither ({got!r})")
        devtools.evaluate("document.getElementById('screen').focus(), true")
        for key in (("ArrowDown", 40), ("Enter", 13), ("Escape", 27), ("Tab", 9)):
            devtools.wait_for("kvtTest.idle()", timeout=10)
            devtools.press(*key)
        devtools.wait_for("kvtTest.idle()", timeout=10)
        left = devtools.evaluate(f"[{ELEMENT_AT_FOCUS}, kvtTest.keysSent - {sent}, "
                                 "document.getElementById('prompt').textContent]")
        checks.check(left[0] != "screen" and left[1] == 3 and left[2] == "Teoretický rozbor úlohy",
                     f"Esc and then Tab leave the canvas, the program had Down, Enter and Esc ({left!r})")
        help_text = devtools.evaluate("document.getElementById('keyboard-help').textContent")
        checks.check("Ctrl+M" in help_text and "Esc a hned potom Tab" in help_text,
                     f"the page says how to leave the canvas ({help_text!r})")
        devtools.evaluate("document.getElementById('screen').focus(), true")

        # Idle at the main menu: the page waits for a key without running.
        devtools.command("Performance.enable")
        busy_before = devtools.task_seconds()
        time.sleep(IDLE_SECONDS)
        idle_busy = devtools.task_seconds() - busy_before
        checks.check(idle_busy < 0.05 * IDLE_SECONDS,
                     f"an idle page does not run: {idle_busy * 1000:.1f} ms of work in {IDLE_SECONDS} s")

        # Opening a data file from the computer: one the program cannot read is
        # refused and the browser's stays; a good one replaces it.
        before = base64.b64decode(data_file)
        devtools.evaluate("window.alert = (m) => { kvtTest.alerted = m; }; window.confirm = () => true; true")
        for name, content, reasons in BAD_UPLOADS:
            bad = os.path.join(work, name)
            with open(bad, "wb") as f:
                f.write(content)
            devtools.evaluate("kvtTest.alerted = ''; true")
            devtools.choose_file("#open-file", bad)
            refusal = devtools.wait_for("kvtTest.alerted", timeout=10)
            kept = base64.b64decode(devtools.evaluate("btoa(String.fromCharCode.apply(null, kvtPage.dataFileBytes()))"))
            status = devtools.evaluate("document.getElementById('status').textContent")
            checks.check(refusal.startswith(f"Soubor {name} nelze použít") and all(r in refusal for r in reasons)
                         and status == refusal and kept == before,
                         f"{name} is refused ({refusal!r}), the reason in the status line too, the browser's file kept")
        devtools.evaluate("window.confirm = () => true; true")
        devtools.choose_file("#open-file", os.path.join(ROOT, "examples", "KVT.DAT"))
        devtools.wait_for("window.kvtTest && kvtTest.readyMs !== null && kvtTest.alerted === undefined", timeout=10)
        opened = base64.b64decode(devtools.evaluate("btoa(String.fromCharCode.apply(null, kvtPage.dataFileBytes()))"))
        with open(os.path.join(ROOT, "examples", "KVT.DAT"), "rb") as f:
            checks.check(opened == f.read(), "a readable data file replaces the browser's, and the program starts on it")

        # A data file that turns out unreadable under the running program ends
        # it with the file, the line and the cause, as on the desktop.
        devtools.evaluate("kvtTest.files().writeFile('/data/KVT.DAT', '[Sklo]\\r\\n 100 abc 1\\r\\n'), true")
        for key in (("ArrowDown", 40), ("Enter", 13), ("Enter", 13)):
            devtools.wait_for("kvtTest.idle()", timeout=10)
            devtools.press(*key)
        devtools.wait_for("kvtTest.ended !== null", timeout=10)
        ended = devtools.evaluate("kvtTest.ended")
        shown = devtools.evaluate("document.getElementById('message').hidden ? '' : "
                                  "document.getElementById('message-text').textContent")
        checks.check(ended == 'KVT.DAT, line 2: "abc" is not a number' and ended in shown,
                     f"an unreadable data file ends the program with its message ({shown!r})")

        phone_walk(checks, args, port, work)

        # Without the network: the page opens from the copy its service
        # worker keeps, and the program runs.
        devtools.evaluate("navigator.serviceWorker.ready.then(() => true)")
        devtools.navigate(page_url(port))
        devtools.wait_for("window.kvtTest && kvtTest.idle() && navigator.serviceWorker.controller !== null")
        server.shutdown()
        server.server_close()
        devtools.navigate(page_url(port))
        devtools.wait_for("window.kvtTest && kvtTest.idle()", timeout=15)
        offline = devtools.evaluate("document.getElementById('screen-text').textContent")
        checks.check("Teoretický rozbor úlohy" in offline, "with the server gone the page opens from its offline copy")

        print(f"time  least-squares fit in the browser (L to its frame): {web_fit_ms:.1f} ms")
        print(f"time  load to the title screen: {ready:.0f} ms (first visit, key script), "
              f"{load_ready:.0f} ms (again, keyboard)")
        print(f"time  key to frame: max {max(timings):.1f} ms, mean {sum(timings) / len(timings):.1f} ms "
              f"over {len(timings)} keys: " + " ".join(f"{t:.1f}" for t in timings))
    finally:
        devtools.close()
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)

    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
