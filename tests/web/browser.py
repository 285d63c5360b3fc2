"""A headless Chromium driven over the DevTools protocol on a pipe, and the site served to it.

Only the standard library: the browser reads commands from file descriptor 3 and writes
answers and events to 4, each a JSON object ended by a NUL byte. Everything runs offline on
127.0.0.1.
"""
import base64
import fcntl
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time

LAUNCH_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--mute-audio",
    "--remote-debugging-pipe",
]


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no Chromium found (apt-get install chromium)")


class Site:
    """The built site served on 127.0.0.1 at a free port, from a thread of this process."""

    def __init__(self, root, slow=None):
        """slow: {file name: seconds} to hold back before answering, as a slow network would."""
        if not os.path.isfile(os.path.join(root, "index.html")):
            raise BrowserError(f"no site at {root} (bash tools/web.sh builds it)")
        delays = dict(slow or {})

        class Quiet(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                              ".webmanifest": "application/manifest+json"}

            def do_GET(self):
                delay = delays.get(self.path.split("?")[0].lstrip("/"))
                if delay:
                    time.sleep(min(delay, 5))
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Quiet, directory=root))
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One Chromium process with one page attached, its events collected as they come."""

    def __init__(self, width=1024, height=768, downloads=None, mobile=False):
        self.profile = tempfile.mkdtemp(prefix="yr-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire_pipes():
            # In the child, before exec: lift both ends clear of 3 and 4 first (either may sit
            # there already), then put them in place; dup2 leaves the copies open across exec.
            high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        args = [find_chromium(), *LAUNCH_FLAGS, f"--user-data-dir={self.profile}",
                f"--window-size={width},{height}", "about:blank"]
        # pass_fds names the numbers the child keeps open after wire_pipes has run.
        self.process = subprocess.Popen(args, preexec_fn=wire_pipes, pass_fds=(3, 4),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = None
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(f"{domain}.enable")
        # Headless pages never have the system's focus; the game's keys need it.
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        # A phone: touch only, its screen's size, the viewport a phone's browser gives a page.
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 2 if mobile else 1, "mobile": mobile,
                   "screenWidth": width, "screenHeight": height})
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        if downloads:
            self.call("Browser.setDownloadBehavior",
                      {"behavior": "allow", "downloadPath": downloads, "eventsEnabled": True}, session=False)

    # -- the protocol

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], 0.1)
            if ready:
                chunk = os.read(self._from_browser, 1 << 16)
                if not chunk:
                    raise BrowserError("the browser closed its end of the pipe")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=30):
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
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def pump(self, seconds):
        """Collects events for a while without sending anything."""
        deadline = time.monotonic() + seconds
        try:
            while True:
                message = self._read_message(deadline)
                if "method" in message:
                    self.events.append(message)
        except BrowserError as e:
            if "in time" not in str(e):
                raise

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    # -- the page

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (awaited when it is a promise)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression}: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20, interval=0.02):
        """Waits until a JavaScript expression is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError(f"still false after {timeout} s: {expression}")
            time.sleep(interval)

    def screenshot(self, clip):
        """PNG bytes of the page area clip = (x, y, width, height) in CSS pixels."""
        x, y, w, h = clip
        data = self.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": x, "y": y, "width": w, "height": h, "scale": 1}})["data"]
        return base64.b64decode(data)

    def key(self, kind, key, code, virtual_key, modifiers=0):
        """kind is keyDown or keyUp; modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift."""
        self.call("Input.dispatchKeyEvent", {"type": "rawKeyDown" if kind == "keyDown" else kind, "key": key,
                                             "code": code, "windowsVirtualKeyCode": virtual_key,
                                             "modifiers": modifiers})

    def mouse(self, kind, x, y, button="none"):
        """kind is mouseMoved, mousePressed or mouseReleased."""
        params = {"type": kind, "x": x, "y": y, "button": button}
        if kind != "mouseMoved":
            params["clickCount"] = 1
        self.call("Input.dispatchMouseEvent", params)

    def touch(self, kind, points):
        """kind is touchStart, touchMove or touchEnd; points: (x, y) of the fingers on the page
        (none for touchEnd)."""
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, (x, y) in enumerate(points)]})

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    def console_errors(self):
        """Every error the page reported: console errors, uncaught exceptions, failed loads."""
        errors = []
        for event in self.events:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", [])))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                errors.append(details.get("exception", {}).get("description") or details.get("text", ""))
            elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
                entry = params["entry"]
                # The page asks once whether a leaderboard server serves it (web/leaderboard.js);
                # a plain web server's 404 to that one question is the expected answer, which the
                # browser logs by itself. Offline the page does not ask at all, so a failed
                # question there is an error like any other.
                if (entry.get("source") == "network" and " 404 " in entry.get("text", "")
                        and entry.get("url", "").split("?")[0].endswith("/api/v1/levels")):
                    continue
                errors.append(entry.get("text", ""))
        return errors
