"""The game's page in a real headless Chromium.

The page loads and shows the maze; the steering keys and a click reach the game; a replay
gives in the browser the very trace the native headless game gives, in both directions (a
desktop replay played in the page, a page game downloaded and replayed on the desktop);
Alt+Enter and the page's button switch full screen and back; the sound starts with the first
click, goes quiet while the tab is hidden and is heard when a present is picked up; and no test
leaves an error in the browser's console or on the page.

usage: YR_WEB_SITE=build-web/site YR_NATIVE_GAME=build/app/yulerunner python3 -m unittest web_test
"""
import hashlib
import json
import os
import struct
import subprocess
import tempfile
import time
import unittest
import wave

from browser import Browser, Site
from pictures import read_bmp, read_png, through_16_bits

SITE = os.environ.get("YR_WEB_SITE", "")
NATIVE_GAME = os.environ.get("YR_NATIVE_GAME", "")
PICTURE_W, PICTURE_H = 640, 480
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
# The picture the game's own level names on its first line.
MAZE = os.path.join(DATA, "Maze.bmp")
# A whole game of the game's own level, recorded on the desktop.
GAME_REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden", "replays", "game.rep")
SOUND_COUNT = 15


def run_native(*args):
    """The native game, run from its own folder where its data lies."""
    game = os.path.realpath(NATIVE_GAME)
    result = subprocess.run([game, *args], cwd=os.path.dirname(game), capture_output=True, text=True, timeout=120,
                            env={**os.environ, "YR_NO_MESSAGE_BOX": "1"})
    if result.returncode != 0:
        raise AssertionError(f"yulerunner {' '.join(args)} failed: {result.stderr}")


class PageFixture(unittest.TestCase):
    """A fresh browser for every test; the site served once for all."""
    viewport = (1024, 768)
    mobile = False  # a phone: touch only, the page laid out as a phone's browser does

    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="yr-web-test-")
        self.browser = Browser(*self.viewport, downloads=self.work, mobile=self.mobile)
        # Pieces of the console errors a test brings about on purpose; each must come up.
        self.expected_console = []

    def tearDown(self):
        try:
            console = self.browser.console_errors()
            on_page = self.browser.evaluate("Array.from(document.querySelectorAll('#errors li'), li => li.textContent)")
        finally:
            self.browser.close()
            subprocess.run(["rm", "-rf", self.work], check=False)
        unexpected = [c for c in console if not any(piece in c for piece in self.expected_console)]
        self.assertEqual(unexpected, [], "errors in the browser's console")
        missing = [piece for piece in self.expected_console if not any(piece in c for c in console)]
        self.assertEqual(missing, [], "errors expected in the browser's console")
        self.assertEqual(on_page, [], "errors shown on the page")

    # -- helpers

    def open_game(self, query=""):
        self.browser.navigate(self.site.url + ("?" + query if query else ""))
        self.browser.wait_for("window.yulerunner !== undefined")
        self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0, "the game did not start")
        self.browser.wait_for("yulerunner.ticks() >= 2")

    def state(self):
        return self.browser.evaluate("yulerunner.state()")

    def wait_ticks(self, count):
        target = self.browser.evaluate("yulerunner.ticks()") + count
        self.browser.wait_for(f"yulerunner.ticks() >= {target}")

    def canvas_rect(self):
        return self.browser.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")

    def page_point(self, x, y):
        """The page position over the middle of picture pixel (x, y)."""
        left, top, width, height = self.canvas_rect()
        return left + (x + 0.5) * width / PICTURE_W, top + (y + 0.5) * height / PICTURE_H

    def press(self, key, code, virtual_key, modifiers=0):
        self.browser.key("keyDown", key, code, virtual_key, modifiers)
        self.browser.key("keyUp", key, code, virtual_key, modifiers)

    def click_at(self, x, y):
        self.browser.mouse("mouseMoved", x, y)
        self.browser.mouse("mousePressed", x, y, "left")
        self.browser.mouse("mouseReleased", x, y, "left")

    def full_screen(self):
        return self.browser.evaluate("document.fullscreenElement ? document.fullscreenElement.id : ''")

    def errors_on_page(self):
        return self.browser.evaluate("Array.from(document.querySelectorAll('#errors li'), li => li.textContent)")

    def status(self):
        return self.browser.evaluate("document.getElementById('status').textContent")

    def set_name(self, name):
        """Types a name in the page's field and keeps it; returns the note the page shows."""
        self.browser.evaluate("(() => { document.getElementById('name').value = " + json.dumps(name) + ";"
                              " document.getElementById('name-save').click(); })()")
        return self.browser.evaluate("document.getElementById('name-note').textContent")

    def run_until(self, condition, most=40):
        """Runs the game a hundred ticks at a time, without waiting for its clock, until
        `condition(state)` holds."""
        for _ in range(most):
            state = self.state()
            if condition(state):
                return state
            self.browser.evaluate("yulerunner.runTicks(100)")
        self.fail("the game did not get there")

    def choose_replay(self, path):
        """The file chosen with the page's own file picker, as a player would."""
        document = self.browser.call("DOM.getDocument")["root"]["nodeId"]
        picker = self.browser.call("DOM.querySelector", {"nodeId": document, "selector": "#replay-file"})["nodeId"]
        self.browser.call("DOM.setFileInputFiles", {"nodeId": picker, "files": [path]})

    def new_game(self):
        self.browser.evaluate("document.getElementById('restart').click()")
        self.browser.wait_for("yulerunner.ticks() >= 2")

    def element_middle(self, selector):
        return self.browser.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))

    def download_replay(self, tap=False):
        """The replay the page's link saves, followed by a click (or a tap); its path."""
        self.browser.evaluate("document.getElementById('download').scrollIntoView({block: 'center'})")
        link = self.element_middle("#download")
        if tap:
            self.browser.tap(*link)
        else:
            self.click_at(*link)
        return self.saved_replay()

    def saved_replay(self):
        """The path of the one replay the browser saved, once it is there (20 s at most)."""
        deadline = time.monotonic() + 20
        downloaded = []
        while time.monotonic() < deadline:
            downloaded = [n for n in os.listdir(self.work) if n.endswith(".replay")]
            if downloaded:
                break
            time.sleep(0.1)
        self.assertEqual(len(downloaded), 1, "the link saved no replay")
        return os.path.join(self.work, downloaded[0])

    def assert_desktop_plays_to_the_same_trace(self, path):
        """The desktop's headless game, given the replay at `path`, gives the page's trace."""
        with open(path) as f:
            end = int(f.read().strip().splitlines()[-1].split()[1])
        native_trace = os.path.join(self.work, "native.trace")
        run_native("--headless", "--replay", path, "--ticks", str(end), "--trace", native_trace)
        page_trace = self.browser.evaluate("yulerunner.trace()").splitlines(keepends=True)[:end]
        with open(native_trace) as f:
            self.assertEqual("".join(page_trace), f.read())
        return end



class PageTest(PageFixture):
    def test_the_first_frame_shows_the_maze_and_the_text(self):
        # The picture is drawn on the canvas's offscreen side where the browser has one, and on the
        # canvas itself where it has not; both show the same.
        for offscreen in (True, False):
            with self.subTest(offscreen=offscreen):
                if not offscreen:
                    self.browser.call("Page.addScriptToEvaluateOnNewDocument", {
                        "source": "delete HTMLCanvasElement.prototype.transferControlToOffscreen;"})
                self.first_frame_shows_the_maze_and_the_text()
                self.assertEqual(self.browser.evaluate("yulerunner.page().surface !== yulerunner.page().canvas"),
                                 offscreen)

    def first_frame_shows_the_maze_and_the_text(self):
        self.open_game("seed=1&trace=1")
        self.browser.wait_for("yulerunner.page().frames >= 1")
        first = self.state()["tick"]
        shot = read_png(self.browser.screenshot(self.canvas_rect()))
        # The game goes on while the picture is taken, which here lasts up to a few dozen ticks,
        # and the frame it shows may be from any of them (or the tick before): every state from
        # then on is a place an actor may be seen.
        states = [json.loads(line) for line in self.browser.evaluate("yulerunner.trace()").splitlines()]
        states = [s for s in states if s["tick"] >= first - 1]
        states.append(self.state())
        self.assertEqual((shot.width, shot.height), (PICTURE_W, PICTURE_H))

        # Outside the text lines and the actors' squares (wherever they were while the picture
        # was taken, and a few pixels either side), the screen is the maze in 16 bits.
        maze = read_bmp(MAZE)
        covered = set()
        for s in states:
            actors = [s["player"], s["crosshair"], *s["ghosts"]]
            if s["powerUp"]["ticksLeft"] > 0:
                actors.append(s["powerUp"])
            for a in actors:
                for y in range(a["y"] - 8, a["y"] + 48):
                    for x in range(a["x"] - 8, a["x"] + 48):
                        covered.add((x % PICTURE_W, y))
        compared = differing = 0
        for y in range(40, 440):
            for x in range(PICTURE_W):
                if (x, y) in covered:
                    continue
                compared += 1
                want = through_16_bits(maze.pixel(x, y))
                if any(abs(a - b) > 2 for a, b in zip(shot.pixel(x, y), want)):
                    differing += 1
        self.assertGreater(compared, 200000)
        self.assertEqual(differing, 0, f"{differing} of {compared} pixels differ from the maze")

        # The score line is drawn: dark text over the light ice where the maze has none.
        dark = [(x, y) for y in range(5, 35) for x in range(5, 120)
                if sum(shot.pixel(x, y)) < 200 and sum(through_16_bits(maze.pixel(x, y))) > 400]
        self.assertGreater(len(dark), 100, "no score text on the first frames")

    def test_the_level_list_comes_from_the_manifest_and_starts_a_new_game(self):
        self.open_game()
        with open(os.path.join(SITE, "levels.json")) as f:
            manifest = json.load(f)
        offered = self.browser.evaluate(
            "Array.from(document.querySelectorAll('#level option'),"
            " o => ({file: o.value, name: o.textContent, description: o.title}))")
        self.assertEqual(offered, manifest)
        self.assertEqual(manifest[0]["file"], "Map.map")
        self.assertEqual(len(self.state()["ghosts"]), 4)
        self.wait_ticks(40)
        # Every level of the list starts, with its own ghosts: they come from its own file.
        for entry in manifest:
            with self.subTest(level=entry["file"]):
                self.browser.evaluate("(() => { const s = document.getElementById('level');"
                                      f" s.value = {json.dumps(entry['file'])}; s.dispatchEvent(new Event('change')); }})()")
                # A level whose picture the page does not hold yet starts once it has come.
                self.browser.wait_for(f"yulerunner.level() === {json.dumps(entry['file'])}", timeout=10)
                self.assertLess(self.browser.evaluate("yulerunner.ticks()"), 20, "choosing a level starts a new game")
                self.browser.wait_for("yulerunner.ticks() >= 2")
                with open(os.path.join(DATA, entry["file"]), encoding="utf-8") as level:
                    ghosts = sum(line.startswith("Ghost:") for line in level)
                self.assertEqual(len(self.state()["ghosts"]), ghosts)
                self.assertEqual(self.browser.evaluate("document.activeElement.id"), "screen")

    def test_a_visit_fetches_the_pictures_of_the_levels_it_plays_only(self):
        fetched = ("performance.getEntriesByType('resource').map(e => new URL(e.name).pathname)"
                   ".filter(p => p.startsWith('/data/'))")
        self.open_game("level=levels/Nest.map&seed=3")
        with open(os.path.join(DATA, "levels", "Nest.map"), encoding="utf-8") as level:
            ghosts = sum(line.startswith("Ghost:") for line in level)
        self.assertEqual(len(self.state()["ghosts"]), ghosts)
        self.assertEqual(self.browser.evaluate(fetched), ["/data/levels/NestMaze.webp"])
        # Every level's picture, the game's own too, is fetched when its level is first chosen,
        # and only then.
        for level, picture in (("levels/Field.map", "/data/levels/FieldMaze.webp"), ("Map.map", "/data/Maze.webp"),
                               ("levels/Nest.map", None)):
            self.browser.evaluate("(() => { const s = document.getElementById('level');"
                                  f" s.value = {json.dumps(level)}; s.dispatchEvent(new Event('change')); }})()")
            self.browser.wait_for(f"yulerunner.level() === {json.dumps(level)}")
        self.assertEqual(self.browser.evaluate(fetched),
                         ["/data/levels/NestMaze.webp", "/data/levels/FieldMaze.webp", "/data/Maze.webp"])

    def test_the_pictures_sent_as_webp_become_the_games_bmps_byte_for_byte(self):
        # The page turns each WebP the site sends back into a BMP for the game; a colour managed,
        # premultiplied or rounded decode would change pixels only a few levels apart, which the
        # screen comparisons above let through, so the bytes are compared whole.
        self.open_game()
        sent = []
        for folder, _, files in os.walk(os.path.join(SITE, "data")):
            sent += [os.path.relpath(os.path.join(folder, f), os.path.join(SITE, "data")) for f in files
                     if f.endswith(".webp")]
        self.assertIn("Maze.webp", sent)
        self.assertEqual(len(sent), 5, sent)
        for name in sorted(sent):
            with self.subTest(picture=name):
                with open(os.path.join(DATA, name[:-len(".webp")] + ".bmp"), "rb") as f:
                    original = f.read()
                digest = self.browser.evaluate(
                    f"yulerunner.picture({json.dumps(name)}).then((b) => crypto.subtle.digest('SHA-256', b))"
                    ".then((d) => Array.from(new Uint8Array(d), (x) => x.toString(16).padStart(2, '0')).join(''))")
                self.assertEqual(digest, hashlib.sha256(original).hexdigest())

    def test_the_steering_keys_turn_the_runner(self):
        self.open_game("seed=3")
        start = self.state()["player"]
        # From the start the way up is open: the runner walks up.
        self.browser.key("keyDown", "ArrowUp", "ArrowUp", 38)
        self.wait_ticks(6)
        self.browser.key("keyUp", "ArrowUp", "ArrowUp", 38)
        moved = self.state()["player"]
        self.assertEqual(moved["direction"], 1)
        self.assertLess(moved["y"], start["y"])
        self.assertEqual(moved["x"], start["x"])

        cases = [  # key, code, Windows virtual key, the runner's direction
            ("s", "KeyS", 0x53, 3), ("a", "KeyA", 0x41, 4), ("d", "KeyD", 0x44, 2), ("w", "KeyW", 0x57, 1),
            ("ArrowDown", "Numpad2", 0x62, 3), ("ArrowLeft", "Numpad4", 0x64, 4),
            ("6", "Numpad6", 0x66, 2), ("8", "Numpad8", 0x68, 1),
            ("ArrowLeft", "ArrowLeft", 0x25, 4), ("ArrowRight", "ArrowRight", 0x27, 2),
            ("ArrowDown", "ArrowDown", 0x28, 3),
        ]
        for key, code, virtual_key, direction in cases:
            with self.subTest(code=code, key=key):
                self.browser.key("keyDown", key, code, virtual_key)
                self.wait_ticks(3)
                self.browser.key("keyUp", key, code, virtual_key)
                self.assertEqual(self.state()["player"]["direction"], direction)

        # A key held while the focus leaves the picture is let go: its key-up goes elsewhere.
        self.browser.key("keyDown", "w", "KeyW", 0x57)
        self.wait_ticks(2)
        self.browser.evaluate("document.getElementById('restart').focus()")
        self.browser.key("keyUp", "w", "KeyW", 0x57)
        # Keys go to the game only while the picture has the focus.
        self.browser.key("keyDown", "ArrowDown", "ArrowDown", 40)
        self.wait_ticks(3)
        self.browser.key("keyUp", "ArrowDown", "ArrowDown", 40)
        self.assertEqual(self.state()["player"]["direction"], 1)
        self.browser.evaluate("document.getElementById('screen').focus()")
        self.wait_ticks(3)
        keys = [line for line in self.browser.evaluate("yulerunner.replay()").splitlines() if " keys" in line]
        self.assertEqual(keys[-2].split()[1:], ["keys", "up"])
        self.assertEqual(keys[-1].split()[1:], ["keys"])

    def test_a_click_on_a_ghost_under_the_crosshair_freezes_it(self):
        self.open_game("seed=5")
        frozen = None
        for _ in range(10):
            ghost = self.state()["ghosts"][0]
            # The crosshair's aim is its middle; the pointer is its top-left corner.
            self.browser.mouse("mouseMoved", *self.page_point(ghost["x"], ghost["y"]))
            self.wait_ticks(2)
            ghost = self.state()["ghosts"][0]
            self.browser.mouse("mouseMoved", *self.page_point(ghost["x"], ghost["y"]))
            self.wait_ticks(1)
            x, y = self.page_point(ghost["x"], ghost["y"])
            self.browser.mouse("mousePressed", x, y, "left")
            self.browser.mouse("mouseReleased", x, y, "left")
            self.wait_ticks(2)
            state = self.state()
            if state["ghosts"][0]["frozen"]:
                frozen = state
                break
        self.assertIsNotNone(frozen, "the ghost under the crosshair was never frozen")
        self.assertEqual(frozen["shotsLeft"], 14)
        self.assertIn("click", self.browser.evaluate("yulerunner.replay()"))

    def test_a_still_pointer_aims_at_what_is_under_it_when_the_page_moves(self):
        # The page keeps the canvas's place between ticks; what moves the canvas under a pointer
        # that stands still must move the crosshair along.
        self.open_game("seed=1")
        left, top, _, _ = self.canvas_rect()
        self.browser.mouse("mouseMoved", left + 200.5, top + 200.5)
        self.wait_ticks(3)
        self.assertEqual(self.crosshair(), (200, 200))
        moves = [
            ("the page scrolls 40 pixels", "window.scrollTo(0, 40)", (200, 240)),
            ("the header grows 30 pixels", "document.querySelector('header p').style.marginBottom = '42px'",
             (200, 210)),
        ]
        for what, script, want in moves:
            self.browser.evaluate(script)
            self.wait_ticks(3)
            self.assertEqual(self.crosshair(), want, what)

    def crosshair(self):
        c = self.state()["crosshair"]
        return c["x"], c["y"]

    def test_a_desktop_replay_plays_in_the_page_to_the_same_trace(self):
        ticks = 300
        script = os.path.join(self.work, "input.txt")
        with open(script, "w") as f:
            f.write("1 keys up\n1 mouse 60 52\n4 click\n30 keys right\n31 mouse 540 52\n33 click\n"
                    "60 keys down left\n90 altenter\n120 keys left\n121 mouse 300 157\n124 click\n"
                    "200 keys up\n250 mouse -20 500\n")
        replay = os.path.join(self.work, "desktop.replay")
        run_native("--headless", "--seed", "4242", "--input", script, "--record", replay, "--ticks", str(ticks))
        native_trace = os.path.join(self.work, "native.trace")
        run_native("--headless", "--replay", replay, "--ticks", str(ticks), "--trace", native_trace)

        self.open_game("trace=1")
        self.wait_ticks(20)
        self.choose_replay(replay)
        self.browser.wait_for("yulerunner.ticks() < 20")
        self.browser.wait_for(f"yulerunner.ticks() >= {ticks}", timeout=60)
        self.wait_ticks(0)
        time.sleep(0.1)  # the replay stands still on its last tick
        self.assertEqual(self.browser.evaluate("yulerunner.ticks()"), ticks)
        with open(native_trace) as f:
            self.assertEqual(self.browser.evaluate("yulerunner.trace()"), f.read())

    def test_a_page_game_downloads_as_a_replay_the_desktop_plays_to_the_same_trace(self):
        self.open_game("seed=77&trace=1")
        self.browser.key("keyDown", "ArrowUp", "ArrowUp", 38)
        self.wait_ticks(10)
        self.browser.key("keyUp", "ArrowUp", "ArrowUp", 38)
        self.browser.key("keyDown", "d", "KeyD", 0x44)
        ghost = self.state()["ghosts"][1]
        self.click_at(*self.page_point(ghost["x"], ghost["y"]))
        self.wait_ticks(10)
        self.browser.key("keyUp", "d", "KeyD", 0x44)
        self.browser.mouse("mouseMoved", *self.page_point(200, 300))
        self.wait_ticks(20)

        link = self.browser.evaluate(
            "(() => { const r = document.getElementById('download').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.click_at(*link)
        path = self.saved_replay()
        with open(path) as f:
            replay = f.read()
        self.assertTrue(replay.startswith("yulerunner replay 1\nseed 77\n"))
        self.assertIn(" click\n", replay)
        end = int(replay.strip().splitlines()[-1].split()[1])
        self.assertGreater(end, 40)

        native_trace = os.path.join(self.work, "native.trace")
        run_native("--headless", "--replay", path, "--ticks", str(end), "--trace", native_trace)
        page_trace = self.browser.evaluate("yulerunner.trace()").splitlines(keepends=True)[:end]
        with open(native_trace) as f:
            self.assertEqual("".join(page_trace), f.read())


class SoundTest(PageFixture):
    def audio(self):
        return self.browser.evaluate("yulerunner.audio()")

    @staticmethod
    def visibility_script(hidden):
        """Script that hides or shows the tab as the page sees it: headless, the tab never is."""
        flag = "true" if hidden else "false"
        return (f"Object.defineProperty(document, 'hidden', {{configurable: true, get: () => {flag}}});"
                f" Object.defineProperty(document, 'visibilityState', {{configurable: true,"
                f" get: () => {flag} ? 'hidden' : 'visible'}});"
                " document.dispatchEvent(new Event('visibilitychange'))")

    def set_hidden(self, hidden):
        self.browser.evaluate("(() => { %s; })()" % self.visibility_script(hidden))

    def start_audio(self):
        self.click_at(*self.page_point(320, 20))
        self.browser.wait_for("yulerunner.audio().state === 'running'")
        self.browser.wait_for(f"yulerunner.audio().loaded === {SOUND_COUNT}")

    def test_the_audio_starts_with_the_first_click_and_goes_quiet_while_hidden(self):
        self.open_game("seed=3")
        self.wait_ticks(40)
        # No audio at all before the player does something: browsers would refuse it anyway.
        self.assertEqual(self.audio()["state"], "none")
        self.start_audio()
        self.set_hidden(True)
        self.browser.wait_for("yulerunner.audio().state === 'suspended'")
        self.set_hidden(False)
        self.browser.wait_for("yulerunner.audio().state === 'running'")

    def test_a_pickup_is_heard(self):
        # The tick of the replay's first pickup, from the desktop game's trace.
        trace = os.path.join(self.work, "native.trace")
        run_native("--headless", "--replay", GAME_REPLAY, "--ticks", "3000", "--trace", trace)
        pickup = None
        with open(trace) as f:
            for line in f:
                state = json.loads(line)
                if state["presentsCollected"] > 0:
                    pickup = state["tick"]
                    break
        self.assertIsNotNone(pickup, "the replay has no pickup in 3000 ticks")
        with open(GAME_REPLAY) as f:
            lines = f.read().splitlines()
        # The replay up to that tick, so the game stands still once it has made the pickup's sound.
        head = [l for l in lines if not l[:1].isdigit() and not l.startswith("end")]
        events = [l for l in lines if l[:1].isdigit() and int(l.split()[0]) <= pickup]
        replay = "\n".join(head + events + [f"end {pickup}"]) + "\n"

        self.open_game("seed=3")
        self.start_audio()
        self.browser.wait_for("yulerunner.audio().peak === 0", timeout=5)
        self.browser.evaluate("yulerunner.clearPlayed()")
        # Hidden, the page drops the sounds of every tick before the pickup, run at once; shown
        # again (before the page's own clock can run another tick), all is quiet until that
        # clock runs the pickup's tick.
        self.set_hidden(True)
        before = self.browser.evaluate(
            "(() => { yulerunner.start('Map.map', '', {name: 'pickup.replay', bytes: new TextEncoder().encode(%s)});"
            " yulerunner.runTicks(%d);"
            " const seen = [yulerunner.ticks(), yulerunner.state().presentsCollected, yulerunner.audio().played];"
            " yulerunner.clearPlayed(); %s; return seen; })()"
            % (json.dumps(replay), pickup - 1, self.visibility_script(False)))
        self.assertEqual(before, [pickup - 1, 0, []])
        self.browser.wait_for(f"yulerunner.ticks() === {pickup}")
        self.assertEqual(self.state()["presentsCollected"], 1)
        self.assertIn("pickup_coin", self.audio()["played"])
        # And it leaves the mix: the page's own analyser of the output finds it.
        self.browser.wait_for("yulerunner.audio().peak > 0.05", timeout=5)

    def test_the_page_plays_the_very_samples_of_the_sound_files(self):
        # The page makes its sounds from their recipes; the desktop reads data/sounds. Every
        # sample must agree, so the page's arithmetic is the desktop's to the last bit.
        self.open_game("seed=3")
        self.start_audio()
        stems = ["shot", "miss", "present_appear", "present_gone", "pickup_coin", "pickup_ammo", "pickup_skull",
                 "pickup_slower", "pickup_faster", "pickup_stop", "pickup_tnt", "ghost_carry", "ghost_thaw",
                 "game_over", "restart"]
        # Each buffer holds sample / 32768, which a float holds exactly; back to 16 bits, summed.
        page = self.browser.evaluate(
            "Array.from({length: %d}, (_, i) => {"
            " const data = yulerunner.buffer(i).getChannelData(0); let sum = 0, weighted = 0;"
            " for (let j = 0; j < data.length; ++j) { const v = Math.round(data[j] * 32768);"
            " sum += v; weighted = ((weighted + (j %% 9973 + 1) * v) %% 1000000007 + 1000000007) %% 1000000007; }"
            " return [data.length, sum, weighted]; })" % SOUND_COUNT)
        for i, stem in enumerate(stems):
            with wave.open(os.path.join(DATA, "sounds", stem + ".wav")) as w:
                frames = w.readframes(w.getnframes())
            samples = struct.unpack(f"<{len(frames) // 2}h", frames)
            weighted = 0
            for j, v in enumerate(samples):
                weighted = (weighted + (j % 9973 + 1) * v) % 1000000007
            self.assertEqual(page[i], [len(samples), sum(samples), weighted], stem)

    def test_the_mute_button_the_slider_and_the_m_key_set_the_sound(self):
        self.open_game("seed=3")
        self.assertEqual(self.browser.evaluate("yulerunner.sound()"),
                         {"volume": 100, "muted": False, "tune": False, "tuneVolume": 40})
        mute = self.browser.evaluate(
            "(() => { const r = document.getElementById('mute').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.click_at(*mute)
        self.assertTrue(self.browser.evaluate("yulerunner.sound().muted"))
        self.assertEqual(self.browser.evaluate("document.getElementById('mute').textContent"), "Unmute")
        # The slider, as dragging it leaves it.
        self.browser.evaluate("(() => { const v = document.getElementById('volume'); v.value = 30;"
                              " v.dispatchEvent(new Event('input')); })()")
        self.assertEqual(self.browser.evaluate("yulerunner.sound().volume"), 30)
        # M, with the picture focused (the mute button handed the focus back to it), unmutes and
        # the button follows; the game never sees the key.
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "screen")
        self.press("m", "KeyM", 77)
        self.assertEqual(self.browser.evaluate("yulerunner.sound()"),
                         {"volume": 30, "muted": False, "tune": False, "tuneVolume": 40})
        self.assertEqual(self.browser.evaluate("document.getElementById('mute').textContent"), "Mute")
        self.assertEqual(self.browser.evaluate("document.getElementById('volume').value"), "30")

    def test_the_winter_tune_plays_once_switched_on(self):
        self.open_game("seed=3")
        self.start_audio()
        # A game that stands still at once, so nothing but the tune can sound.
        self.browser.evaluate("yulerunner.start('Map.map', '', {name: 'still.replay',"
                              " bytes: new TextEncoder().encode('yulerunner replay 1\\nseed 1\\nend 1\\n')})")
        self.browser.evaluate("yulerunner.setSound({muted: true})")
        self.browser.wait_for("yulerunner.audio().peak === 0", timeout=5)
        self.browser.evaluate("yulerunner.setSound({muted: false, tune: true, tuneVolume: 100})")
        # The tune is rendered from its notes in slices between frames, then loops.
        self.browser.wait_for(f"yulerunner.audio().loaded === {SOUND_COUNT + 1}", timeout=30)
        self.browser.wait_for("yulerunner.audio().peak > 0.05", timeout=5)
        # The page's tune is the desktop's to the last bit: the FNV-1a hash of its 16-bit samples
        # that tests/fx/synth_test.cpp pins for the native build.
        tune_hash = self.browser.evaluate(
            f"(() => {{ const data = yulerunner.buffer({SOUND_COUNT}).getChannelData(0);"
            " const prime = 1099511628211n, mask = (1n << 64n) - 1n; let hash = 14695981039346656037n;"
            " for (let i = 0; i < data.length; ++i) { const v = Math.round(data[i] * 32768) & 0xffff;"
            " hash = ((hash ^ BigInt(v & 0xff)) * prime) & mask; hash = ((hash ^ BigInt(v >> 8)) * prime) & mask; }"
            " return [data.length, hash.toString(16)]; })()", timeout=120)
        self.assertEqual(tune_hash, [24 * 48000, "d39412ba406d7c8"])
        self.assertTrue(self.browser.evaluate("document.getElementById('tune').checked"))


class HostileInputTest(PageFixture):
    """Files and addresses made to hurt the page: each is refused or shown as a short error on the
    page, the game goes on or starts, and nothing is left frozen."""

    def test_a_replay_the_desktop_refuses_is_refused_on_the_page_and_the_game_goes_on(self):
        body = b"yulerunner replay 1\nseed 3\n2 click\nend 40\n"
        cases = [  # file name, its bytes (or a size for a file of zeros), what the message says
            ("empty.replay", b"", "the file is empty"),
            ("nul.replay", b"\0" + body, "NUL byte"),
            ("bom.replay", b"\xef\xbb\xbf" + body, "the file starts with a UTF-8 byte order mark"),
            ("utf16.replay", b"\xff\xfe" + body.decode().encode("utf-16-le"), "UTF-16"),
            ("utf16be.replay", body.decode().encode("utf-16-be"), "NUL byte"),
            ("altenter.replay", b"yulerunner replay 1\nseed 1\n" + b"1 altenter\n" * 100000 + b"end 5\n",
             "tick 1 has more than 100 clicks and Alt+Enters"),
            # Refused by its size before a byte is read, as the desktop refuses it.
            ("huge.replay", 16 * 1024 * 1024 + 1, "is too large (more than 16 MiB)"),
            ("huger.replay", 1 << 30, "is too large (more than 16 MiB)"),
        ]
        self.open_game("trace=1")
        for name, content, complaint in cases:
            with self.subTest(file=name):
                path = os.path.join(self.work, name)
                with open(path, "wb") as f:
                    if isinstance(content, int):
                        f.truncate(content)
                    else:
                        f.write(content)
                self.expected_console.append("yulerunner: " + name + ":")
                ticks = self.browser.evaluate("yulerunner.ticks()")
                memory = self.browser.evaluate("yulerunner.memory()")
                self.choose_replay(path)
                self.browser.wait_for("document.querySelectorAll('#errors li').length > 0")
                errors = self.errors_on_page()
                self.assertEqual(len(errors), 1, errors)
                self.assertTrue(errors[0].startswith(name + ":"), errors[0])
                self.assertIn(complaint, errors[0])
                self.assertNotIn("\ufeff", errors[0])
                self.assertLess(len(errors[0]), 400)
                self.assertEqual(self.status(), "The replay was not played; see the message above.")
                if isinstance(content, int):
                    # Not read at all: the module's memory did not grow to take it.
                    self.assertEqual(self.browser.evaluate("yulerunner.memory()"), memory)
                # The game that ran goes on: its ticks did not start again.
                self.wait_ticks(3)
                self.assertGreater(self.browser.evaluate("yulerunner.ticks()"), ticks)
                # A new game starts clean: the message goes.
                self.new_game()
                self.assertEqual(self.errors_on_page(), [])
                self.assertTrue(self.status().startswith("Playing"), self.status())

    def test_a_replay_with_the_most_a_tick_may_hold_plays_to_the_desktops_trace(self):
        ticks = 60
        lines = ["yulerunner replay 1", "seed 12"]
        for tick in range(1, ticks + 1):
            lines += [f"{tick} altenter"] * 50 + [f"{tick} click"] * 50 + [f"{tick} keys up left"]
        lines.append(f"end {ticks}")
        replay = os.path.join(self.work, "busy.replay")
        with open(replay, "w") as f:
            f.write("\n".join(lines) + "\n")
        native_trace = os.path.join(self.work, "native.trace")
        run_native("--headless", "--replay", replay, "--ticks", str(ticks), "--trace", native_trace)

        self.open_game("trace=1")
        self.choose_replay(replay)
        self.browser.wait_for("document.getElementById('status').textContent.startsWith('Playing a replay')")
        self.browser.wait_for(f"yulerunner.ticks() >= {ticks}", timeout=60)
        with open(native_trace) as f:
            self.assertEqual(self.browser.evaluate("yulerunner.trace()"), f.read())

    def test_a_level_that_is_no_level_shows_a_short_error_until_another_level_plays(self):
        cases = [  # the address's level, what the message says
            ("nosuch", 'there is no level "nosuch"'),
            ("Maze.bmp", "Maze.bmp"),
        ]
        for level, complaint in cases:
            with self.subTest(level=level):
                self.expected_console.append(complaint)
                self.browser.navigate(self.site.url + "?level=" + level)
                self.browser.wait_for("window.yulerunner !== undefined")
                self.assertNotEqual(self.browser.evaluate("yulerunner.ready"), 0)
                errors = self.errors_on_page()
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(complaint, errors[0])
                self.assertLess(len(errors[0]), 700)
                self.assertEqual(self.status(), "The game could not start; see the message above.")
                # Another level from the list plays, and the message goes.
                self.browser.evaluate("(() => { const s = document.getElementById('level');"
                                      " s.value = 'Map.map'; s.dispatchEvent(new Event('change')); })()")
                self.browser.wait_for("yulerunner.ticks() >= 2")
                self.assertEqual(self.errors_on_page(), [])

    def test_the_game_starts_whatever_the_level_list_holds(self):
        cases = [  # levels.json, the levels offered besides the game's own
            ("null", []),
            ("{}", []),
            ('{"file": "levels/Field.map"}', []),
            ("[null]", []),
            ("[]", []),
            ("not JSON at all [", []),
            ("", []),
            ('[1, "levels/Nest.map", [], {}, {"file": 5}, {"name": "no file"}, {"file": ""},'
             ' {"file": "levels/Field.map", "name": ["x"], "description": {}},'
             ' {"file": "levels/Nest.map", "name": "Nest", "description": "A nest"}]',
             [{"file": "levels/Field.map", "name": "levels/Field.map", "description": ""},
              {"file": "levels/Nest.map", "name": "Nest", "description": "A nest"}]),
        ]
        own = {"file": "Map.map", "name": "Map.map", "description": ""}
        for listing, offered in cases:
            with self.subTest(levels_json=listing):
                folder = os.path.join(self.work, "site")
                subprocess.run(["rm", "-rf", folder], check=True)
                os.mkdir(folder)
                for name in os.listdir(SITE):
                    if name != "levels.json":
                        os.symlink(os.path.join(os.path.realpath(SITE), name), os.path.join(folder, name))
                with open(os.path.join(folder, "levels.json"), "w") as f:
                    f.write(listing)
                site = Site(folder)
                try:
                    self.browser.navigate(site.url)
                    self.browser.wait_for("window.yulerunner !== undefined")
                    self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0, "the game did not start")
                    self.browser.wait_for("yulerunner.ticks() >= 2")
                    shown = self.browser.evaluate(
                        "Array.from(document.querySelectorAll('#level option'),"
                        " o => ({file: o.value, name: o.textContent, description: o.title}))")
                    self.assertEqual(shown, [own] + offered)
                finally:
                    site.close()

    def test_the_kept_trace_holds_the_latest_ten_thousand_ticks(self):
        self.open_game("seed=8&trace=1")
        # Ticks run at once rather than on the clock, a few thousand at a time.
        while self.browser.evaluate("yulerunner.ticks()") < 10500:
            self.browser.evaluate("yulerunner.runTicks(2500)")
        # Read in one go, so no tick runs between the two.
        trace, now = self.browser.evaluate("[yulerunner.trace(), yulerunner.ticks()]")
        trace = trace.splitlines()
        self.assertEqual(len(trace), 10000)
        self.assertEqual([json.loads(line)["tick"] for line in (trace[0], trace[-1])], [now - 9999, now])


class FullScreenTest(PageFixture):
    """Full screen on a 1280 x 720 screen: the picture scaled to 960 x 720 between black bars."""
    viewport = (1280, 720)

    def switch(self, how):
        if how == "Alt+Enter":
            self.browser.call("Runtime.evaluate", {"expression": "document.getElementById('screen').focus()"})
            self.press("Enter", "Enter", 13, modifiers=1)
        else:
            button = self.browser.evaluate(
                "(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();"
                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            self.click_at(*button)

    def test_alt_enter_and_the_button_switch_full_screen_and_back(self):
        self.open_game()
        for how in ("Alt+Enter", "button"):
            with self.subTest(how=how):
                self.switch(how)
                self.browser.wait_for("document.fullscreenElement !== null")
                self.assertEqual(self.full_screen(), "stage")
                self.assertEqual(self.canvas_rect(), [160, 0, 960, 720])
                # The pointer maps through the scaled picture: the screen's middle is the picture's.
                self.browser.mouse("mouseMoved", 640, 360)
                self.wait_ticks(2)
                self.assertEqual(self.state()["mouse"], [320, 240])
                self.assertTrue(self.state()["timer"])

                self.switch("Alt+Enter")  # the button is not on the full screen
                self.browser.wait_for("document.fullscreenElement === null")
                self.assertEqual(self.canvas_rect()[2:], [640, 480])
                ticks = self.browser.evaluate("yulerunner.ticks()")
                self.wait_ticks(3)
                self.assertGreater(self.browser.evaluate("yulerunner.ticks()"), ticks)

    def test_after_the_browser_leaves_full_screen_by_itself_one_switch_goes_back(self):
        self.open_game()
        self.switch("Alt+Enter")
        self.browser.wait_for("document.fullscreenElement !== null")
        self.wait_ticks(2)
        self.browser.evaluate("document.exitFullscreen()")  # as the browser's own Escape does
        self.browser.wait_for("document.fullscreenElement === null")
        self.switch("Alt+Enter")
        self.browser.wait_for("document.fullscreenElement !== null")
        self.assertEqual(self.full_screen(), "stage")


if __name__ == "__main__":
    unittest.main()


class ScoresTest(PageFixture):
    """The level's table beside the picture, kept in the browser's storage across visits."""

    # Markup that would make an element (and an <img> a request) if the page took names as HTML.
    MARKUP_NAME = "<img src=x>&amp;"

    def rows(self):
        return self.browser.evaluate(
            "Array.from(document.querySelectorAll('#scores-body tr'),"
            " r => ({cells: Array.from(r.cells, c => c.textContent), marked: r.classList.contains('new')}))")

    def saved(self):
        return self.browser.evaluate("yulerunner.storage()")

    def test_a_game_over_enters_the_table_which_survives_a_reload_and_plays_back(self):
        self.open_game("seed=5&trace=1")
        self.assertEqual(self.rows(), [])
        self.assertFalse(self.browser.evaluate("document.getElementById('scores-empty').hidden"))
        # Until it has a name the page asks for one.
        self.assertTrue(self.browser.evaluate("document.getElementById('name-form').classList.contains('asking')"))
        self.assertIn(self.MARKUP_NAME, self.set_name(self.MARKUP_NAME))

        # Standing still on this seed, a ghost comes within a thousand ticks.
        self.run_until(lambda s: not s["timer"])
        trace = [json.loads(line) for line in self.browser.evaluate("yulerunner.trace()").splitlines()]
        over = next(s for s in trace if not s["timer"])
        self.browser.wait_for("document.querySelectorAll('#scores-body tr').length === 1")
        row = self.rows()[0]
        self.assertEqual(row["cells"][:4], ["1", self.MARKUP_NAME, str(over["score"]), str(over["presentsCollected"])])
        self.assertTrue(row["marked"], "the new entry is marked")
        self.assertIsNone(self.browser.evaluate("document.querySelector('#scores img')"), "a name became markup")
        self.assertTrue(self.browser.evaluate("document.getElementById('scores-empty').hidden"))
        # Playing on after the game over changes nothing.
        self.browser.evaluate("yulerunner.runTicks(300)")
        self.assertEqual(len(self.rows()), 1)
        self.browser.wait_for("(s => s.saves >= 1 && !s.busy)(yulerunner.storage())")
        self.assertEqual(self.saved()["error"], "")

        # A new visit reads the table back before its first game, and remembers the name.
        self.open_game("seed=9")
        self.browser.wait_for("document.querySelectorAll('#scores-body tr').length === 1")
        row = self.rows()[0]
        self.assertEqual(row["cells"][:4], ["1", self.MARKUP_NAME, str(over["score"]), str(over["presentsCollected"])])
        self.assertEqual(self.browser.evaluate("document.getElementById('name').value"), self.MARKUP_NAME)
        self.assertFalse(self.browser.evaluate("document.getElementById('name-form').classList.contains('asking')"))

        # The entry's game plays back through the page's replay path to the same end, and
        # watching it enters nothing.
        saves = self.saved()["saves"]
        self.browser.evaluate("document.querySelector('#scores-body tr .watch').click()")
        self.assertTrue(self.status().startswith("Playing a replay"), self.status())
        self.browser.evaluate("yulerunner.runTicks(2000)")
        end = self.state()
        self.assertEqual((end["tick"], end["timer"], end["score"], end["presentsCollected"]),
                         (over["tick"], False, over["score"], over["presentsCollected"]))
        self.assertEqual(len(self.rows()), 1)
        self.assertEqual(self.saved()["saves"], saves)

    def test_names_follow_the_desktops_rule_and_only_a_good_one_is_remembered(self):
        self.open_game()
        cases = [
            ("Zoë", True),
            ("", False),
            ("seventeen chars!!", False),
            (" lead", False),
            ("trail ", False),
            ("tab\there", False),
            ("<b>x</b> & y", True),
        ]
        kept = None
        for name, taken in cases:
            with self.subTest(name=name):
                note = self.set_name(name)
                self.assertEqual(note.startswith("That name cannot be used"), not taken, note)
                if taken:
                    kept = name
        self.open_game("seed=5")
        self.assertEqual(self.browser.evaluate("document.getElementById('name').value"), kept)
        # A game over in the new visit goes in under the kept name.
        self.run_until(lambda s: not s["timer"])
        self.browser.wait_for("document.querySelectorAll('#scores-body tr').length >= 1")
        self.assertEqual([r["cells"][1] for r in self.rows() if r["marked"]], [kept])


class LayoutTest(PageFixture):
    """The picture shows where it stays: no layout shift once the first frame is up, even when
    the style sheet comes late, on a desktop's window and on a phone's."""

    SHIFTS = ("window.__shifts = [];"
              " new PerformanceObserver((list) => { for (const e of list.getEntries())"
              " window.__shifts.push([e.startTime, e.value]); }).observe({type: 'layout-shift', buffered: true});")

    def loads(self, slow_style):
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": self.SHIFTS})
        site = Site(SITE, slow={"page.css": slow_style}) if slow_style else self.site
        try:
            for attempt in range(3):
                with self.subTest(attempt=attempt, slow_style=slow_style):
                    self.browser.navigate(site.url + "?seed=2")
                    self.browser.wait_for("window.yulerunner !== undefined")
                    self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0)
                    self.browser.wait_for("yulerunner.page().frames >= 10")
                    first_at = self.browser.evaluate("yulerunner.page().firstFrameAt")
                    later = [s for s in self.browser.evaluate("window.__shifts") if s[0] >= first_at]
                    self.assertEqual(later, [], "the layout shifted after the first frame")
                    self.assertEqual(self.browser.evaluate("yulerunner.page().firstFrameRect"), self.canvas_rect())
                    # And the style sheet is in place by then.
                    self.assertEqual(self.browser.evaluate(
                        "getComputedStyle(document.getElementById('stage')).backgroundColor"), "rgb(0, 0, 0)")
        finally:
            if site is not self.site:
                site.close()

    def test_the_picture_stays_where_its_first_frame_shows(self):
        for slow_style in (0, 0.8):
            self.loads(slow_style)
        self.assertEqual(self.canvas_rect(), [24, 87, 640, 480])


class PhoneLayoutTest(LayoutTest):
    viewport = (844, 390)
    mobile = True

    def test_the_picture_stays_where_its_first_frame_shows(self):
        for slow_style in (0, 0.8):
            self.loads(slow_style)
        left, top, width, height = self.canvas_rect()
        # The picture fits the phone's screen beside the pad, at 4:3.
        self.assertLessEqual(top + height, 390)
        self.assertAlmostEqual(width / height, 4 / 3, places=2)
        pad = self.browser.evaluate("(() => { const r = document.getElementById('pad').getBoundingClientRect();"
                                    " return [r.left, r.top, r.width, r.height]; })()")
        self.assertGreaterEqual(pad[0], left + width)
        self.assertLessEqual(pad[0] + pad[2], 844)


class TouchTest(PageFixture):
    """A phone-sized Chromium with touch only: the finger is the crosshair, the pad steers."""
    viewport = (844, 390)
    mobile = True

    def pad_button(self, direction):
        return self.element_middle(f"#pad .{direction}")

    def hold_pad(self, direction, ticks):
        x, y = self.pad_button(direction)
        self.browser.touch("touchStart", [(x, y)])
        self.wait_ticks(ticks)
        self.browser.touch("touchEnd", [])

    def test_touch_alone_plays_a_game_the_desktop_replays_to_the_same_trace(self):
        self.open_game("seed=5&trace=1")
        self.assertTrue(self.browser.evaluate("document.documentElement.classList.contains('touch')"))
        self.assertEqual(self.browser.evaluate("getComputedStyle(document.getElementById('pad')).visibility"),
                         "visible")
        # The page neither scrolls nor zooms under a finger on the picture.
        self.assertEqual(self.browser.evaluate("getComputedStyle(document.getElementById('stage')).touchAction"),
                         "none")

        # The first tap also takes the game full screen, through the game's own switch.
        self.browser.tap(*self.page_point(320, 20))
        self.browser.wait_for("document.fullscreenElement !== null")
        self.assertEqual(self.full_screen(), "stage")
        self.wait_ticks(3)
        left, top, width, height = self.canvas_rect()
        self.assertEqual((top, height), (0, 390))
        # The pad is beside the picture, in the black bar, on the full screen too.
        px, py = self.pad_button("up")
        self.assertGreater(px, left + width)

        # The pad steers: from the start the way up is open.
        start = self.state()["player"]
        self.hold_pad("up", 6)
        moved = self.state()["player"]
        self.assertEqual(moved["direction"], 1)
        self.assertLess(moved["y"], start["y"])
        # A tap on an arrow shorter than a tick still turns the runner.
        for direction, want in (("down", 3), ("left", 4), ("right", 2)):
            with self.subTest(direction=direction):
                x, y = self.pad_button(direction)
                self.browser.tap(x, y)
                self.wait_ticks(3)
                self.assertEqual(self.state()["player"]["direction"], want)

        # A tap on a ghost freezes it: the pointer goes under the finger, the shot follows.
        frozen = None
        for _ in range(10):
            ghost = self.state()["ghosts"][0]
            self.browser.tap(*self.page_point(ghost["x"] + 4, ghost["y"] + 4))
            self.wait_ticks(3)
            state = self.state()
            if state["ghosts"][0]["frozen"]:
                frozen = state
                break
        self.assertIsNotNone(frozen, "the tapped ghost was never frozen")
        replay = self.browser.evaluate("yulerunner.replay()")
        self.assertIn(" click\n", replay)
        self.assertIn(" keys up\n", replay)
        # A tap's click never comes with the pointer's move to the finger but on a tick after it.
        lines = [l.split() for l in replay.splitlines() if l[:1].isdigit()]
        clicks = [int(l[0]) for l in lines if l[1] == "click"]
        moves = {int(l[0]) for l in lines if l[1] == "mouse"}
        self.assertEqual([tick for tick in clicks if tick in moves], [], lines)
        self.assertIn(clicks[0] - 1, moves, lines)

        # Out of full screen the link is tapped, and the desktop plays the game to the same trace.
        self.browser.evaluate("document.exitFullscreen()")
        self.browser.wait_for("document.fullscreenElement === null")
        self.wait_ticks(2)
        path = self.download_replay(tap=True)
        self.assertGreater(self.assert_desktop_plays_to_the_same_trace(path), frozen["tick"])

    def test_the_pad_hides_while_the_keyboard_is_in_use_and_shows_again_at_a_touch(self):
        self.open_game("seed=3")
        visibility = "getComputedStyle(document.getElementById('pad')).visibility"
        self.assertEqual(self.browser.evaluate(visibility), "visible")
        self.browser.evaluate("document.getElementById('screen').focus()")
        self.press("ArrowLeft", "ArrowLeft", 0x25)
        self.assertEqual(self.browser.evaluate(visibility), "hidden")
        self.browser.tap(*self.page_point(320, 20))
        self.browser.wait_for(f"{visibility} === 'visible'")


class GamepadTest(PageFixture):
    """Game pads through the Gamepad API. A headless browser has no pad to plug in, so the page
    is handed one: navigator.getGamepads answers with a pad the test moves, and the browser's
    connection event announces it, as a real pad's first press does."""
    viewport = (844, 390)
    mobile = True

    HOOK = ("(() => { const pad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,"
            " axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};"
            " window.__pad = pad; Object.defineProperty(navigator, 'getGamepads', {configurable: true,"
            " value: () => [pad, null, null, null]});"
            " const e = new Event('gamepadconnected'); e.gamepad = pad; window.dispatchEvent(e); })()")

    def button(self, index, value):
        self.browser.evaluate(f"(() => {{ const b = window.__pad.buttons[{index}]; b.value = {value};"
                              f" b.pressed = {value} >= 0.5; window.__pad.timestamp += 1; }})()")

    def axes(self, *values):
        self.browser.evaluate(f"window.__pad.axes = {json.dumps(list(values))}")

    def test_the_pad_steers_aims_fires_and_switches_as_on_the_desktop(self):
        self.open_game("seed=5&trace=1")
        self.browser.evaluate(self.HOOK)
        # Nothing on the picture was clicked: a pad needs no focus of the picture.
        self.browser.evaluate("document.activeElement.blur()")
        self.wait_ticks(2)
        start = self.state()["player"]
        self.button(12, 1)  # d-pad up
        self.wait_ticks(6)
        self.button(12, 0)
        moved = self.state()["player"]
        self.assertEqual(moved["direction"], 1)
        self.assertLess(moved["y"], start["y"])
        self.assertTrue(self.browser.evaluate("document.documentElement.classList.contains('gamepad')"))
        self.assertEqual(self.browser.evaluate("getComputedStyle(document.getElementById('pad')).visibility"),
                         "hidden")
        cases = [((1, 0, 0, 0), 2), ((0, 1, 0, 0), 3), ((-0.9, 0.1, 0, 0), 4)]  # the left stick
        for axes, direction in cases:
            with self.subTest(axes=axes):
                self.axes(*axes)
                self.wait_ticks(4)
                self.assertEqual(self.state()["player"]["direction"], direction)
        self.axes(0, 0, 0, 0)

        # The right stick moves the pointer on from where the mouse left it; A and the right
        # trigger fire; Back is Alt+Enter.
        self.browser.mouse("mouseMoved", *self.page_point(100, 200))
        self.wait_ticks(2)
        before = self.state()["mouse"]
        # The picture is scaled on the phone: the nearest pixel.
        self.assertLessEqual(max(abs(before[0] - 100), abs(before[1] - 200)), 1, before)
        self.axes(0, 0, 1, 0)
        self.wait_ticks(10)
        self.axes(0, 0, 0, 0)
        self.wait_ticks(1)
        after = self.state()["mouse"]
        self.assertGreater(after[0], before[0] + 20)
        self.assertEqual(after[1], before[1])
        self.button(0, 1)
        self.wait_ticks(2)
        self.button(0, 0)
        self.button(7, 0.8)
        self.wait_ticks(2)
        self.button(7, 0.1)
        self.button(8, 1)
        self.wait_ticks(2)
        self.button(8, 0)
        self.wait_ticks(2)
        replay = self.browser.evaluate("yulerunner.replay()")
        lines = [l.split()[1:] for l in replay.splitlines() if l[:1].isdigit()]
        self.assertEqual(lines.count(["click"]), 2, replay)
        self.assertIn(["altenter"], lines)
        # The pad's game is a game like any other: the desktop plays it to the same trace.
        path = os.path.join(self.work, "pad.replay")
        with open(path, "w") as f:
            f.write(replay)
        self.assert_desktop_plays_to_the_same_trace(path)


class OfflineTest(PageFixture):
    """The site as an installed app: its manifest and icons, and a service worker that keeps it
    for playing offline, under a name of its build's, never keeping the leaderboard's answers."""

    def own_site(self, extra=None):
        """A copy of the site (its files linked) in a folder of the test's, served on its own."""
        folder = os.path.join(self.work, "site")
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(SITE):
            if not os.path.exists(os.path.join(folder, name)):
                os.symlink(os.path.join(os.path.realpath(SITE), name), os.path.join(folder, name))
        for name, text in (extra or {}).items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        return folder, Site(folder)

    def wait_kept(self):
        self.browser.wait_for("yulerunner.offline !== undefined")
        self.browser.evaluate("yulerunner.offline.then(() => navigator.serviceWorker.ready).then(() => 0)")
        self.browser.wait_for("navigator.serviceWorker.controller !== null")

    def caches(self):
        return self.browser.evaluate(
            "caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys())"
            ".then(keys => [n, keys.map(k => new URL(k.url).pathname)]))))")

    def test_the_manifest_names_the_runners_icons(self):
        self.open_game()
        href = self.browser.evaluate("document.querySelector('link[rel=manifest]').href")
        manifest = self.browser.evaluate(f"fetch({json.dumps(href)}).then(r => r.json())")
        self.assertEqual(manifest["name"], "Yulerunner")
        self.assertEqual(manifest["display"], "fullscreen")
        sizes = set()
        for icon in manifest["icons"]:
            with open(os.path.join(SITE, icon["src"]), "rb") as f:
                picture = read_png(f.read())
            self.assertEqual(f"{picture.width}x{picture.height}", icon["sizes"])
            sizes.add(icon["sizes"])
        self.assertLessEqual({"192x192", "512x512"}, sizes)

    def test_after_one_visit_the_game_reloads_and_plays_with_the_network_off(self):
        folder, site = self.own_site()
        try:
            self.browser.navigate(site.url + "?seed=4")
            self.browser.wait_for("window.yulerunner !== undefined")
            self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0)
            self.wait_kept()
            kept = self.caches()
            self.assertEqual(len(kept), 1, kept)
            with open(os.path.join(SITE, "sw.js")) as f:
                version = next(l for l in f if l.startswith("const VERSION")).split('"')[1]
            self.assertEqual(kept[0][0], "yulerunner-" + version)
            for name in ("/", "/index.html", "/yulerunner.wasm", "/yulerunner.data", "/levels.json"):
                self.assertIn(name, kept[0][1])
        finally:
            # No server at all from here on, and the browser told it is offline.
            site.close()
        self.browser.call("Network.enable")
        self.browser.call("Network.emulateNetworkConditions",
                          {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.browser.navigate(site.url + "?seed=6")
        self.browser.wait_for("window.yulerunner !== undefined")
        self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0, "the game did not start offline")
        self.browser.wait_for("yulerunner.ticks() >= 40")
        self.assertEqual(self.browser.evaluate("fetch('levels.json').then(r => r.status)"), 200)
        # Another level of the list plays offline too.
        with open(os.path.join(SITE, "levels.json")) as f:
            other = json.load(f)[-1]["file"]
        self.browser.evaluate("(() => { const s = document.getElementById('level');"
                              f" s.value = {json.dumps(other)}; s.dispatchEvent(new Event('change')); }})()")
        self.browser.wait_for("yulerunner.ticks() >= 2")
        self.assertEqual(self.browser.evaluate("document.getElementById('level').value"), other)
        self.assertEqual(self.errors_on_page(), [])

    def test_the_leaderboards_answers_always_come_from_the_network(self):
        folder, site = self.own_site({"api/v1/scores": '{"n": 1}'})
        try:
            self.browser.navigate(site.url)
            self.browser.wait_for("window.yulerunner !== undefined")
            self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0)
            self.wait_kept()
            # Past the browser's own HTTP cache, which the live server rules with its headers.
            ask = "fetch('api/v1/scores', {cache: 'no-store'}).then(r => r.json()).then(j => j.n)"
            self.assertEqual(self.browser.evaluate(ask), 1)
            with open(os.path.join(folder, "api", "v1", "scores"), "w") as f:
                f.write('{"n": 2}')
            self.assertEqual(self.browser.evaluate(ask), 2, "an answer came from a copy")
            self.assertEqual(self.browser.evaluate(
                "fetch('/api/v1/scores', {cache: 'no-store'}).then(r => r.json()).then(j => j.n)"), 2)
            for name, paths in self.caches():
                self.assertEqual([p for p in paths if "/api/" in p], [], name)
        finally:
            site.close()
        # With the server gone the question fails; nothing answers it in its place.
        self.expected_console.append("ERR_CONNECTION_REFUSED")
        self.assertEqual(self.browser.evaluate(
            "fetch('api/v1/scores').then(() => 'answered', () => 'failed')"), "failed")

    def test_a_new_build_replaces_the_kept_copy(self):
        folder, site = self.own_site()
        try:
            self.browser.navigate(site.url)
            self.browser.wait_for("window.yulerunner !== undefined")
            self.assertEqual(self.browser.evaluate("yulerunner.ready"), 0)
            self.wait_kept()
            [(old, _)] = self.caches()
            # The build of a new page: a worker of another version.
            with open(os.path.join(SITE, "sw.js")) as f:
                worker = f.read()
            os.remove(os.path.join(folder, "sw.js"))
            with open(os.path.join(folder, "sw.js"), "w") as f:
                f.write(worker.replace(old[len("yulerunner-"):], "0123456789abcdef"))
            self.browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => 0)")
            self.browser.wait_for("caches.keys().then(n => n.length === 1 && n[0] === 'yulerunner-0123456789abcdef')",
                                  timeout=30)
        finally:
            site.close()
