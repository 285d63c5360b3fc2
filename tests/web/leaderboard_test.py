"""The page's leaderboard panel in a real headless Chromium.

Served by a leaderboard, the page shows the level's board, offers a game that went into the
local table for submission, follows the run to its verdict and lists it, shows every name as
text, and plays any entry through its own replay path. Served by a plain web server it shows
nothing and asks once. Refusals (429, 413, a rejection) are shown as text, never thrown.

The server is the real yulerunner-server when YR_LEADERBOARD_SERVER names it (or it lies at
build/server/yulerunner-server beside the native game); the refusals come from a stand-in
(leaderboard_stand_in.py), which can be told to refuse.

usage: YR_WEB_SITE=build-web/site YR_NATIVE_GAME=build/app/yulerunner python3 -m unittest leaderboard_test
"""
import json
import os
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.request

from browser import Site
from leaderboard_stand_in import StandIn
from web_test import NATIVE_GAME, SITE, PageFixture

# Markup that would make an element (and an <img> a request) if the page took names as HTML.
MARKUP_NAME = "<img src=x>"


def real_server():
    given = os.environ.get("YR_LEADERBOARD_SERVER", "")
    if given:
        return os.path.realpath(given)
    beside = os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(NATIVE_GAME))), "server",
                          "yulerunner-server")
    return beside if os.path.isfile(beside) else ""


class RealServer:
    """yulerunner-server on a free port of 127.0.0.1, with a database of its own."""

    def __init__(self, program):
        self.work = tempfile.mkdtemp(prefix="yr-leaderboard-")
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        data = os.path.dirname(os.path.realpath(NATIVE_GAME))
        self.log = open(os.path.join(self.work, "server.log"), "w")
        self.process = subprocess.Popen([program, "--listen", f"127.0.0.1:{port}", "--db",
                                         os.path.join(self.work, "runs.db"), "--data", data, "--site", SITE],
                                        stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.url = f"http://127.0.0.1:{port}/"
        deadline = time.monotonic() + 30
        while True:
            try:
                with urllib.request.urlopen(self.url + "api/v1/levels", timeout=2) as answer:
                    if answer.status == 200:
                        break
            except OSError:
                pass
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise AssertionError("yulerunner-server did not start; see its log: " + self.read_log())
            time.sleep(0.1)

    def read_log(self):
        with open(os.path.join(self.work, "server.log")) as f:
            return f.read()[-4000:]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        subprocess.run(["rm", "-rf", self.work], check=False)


class LeaderboardFixture(PageFixture):
    """The page served by a leaderboard, with the helpers that play it to a game over."""

    def panel_shown(self):
        return self.browser.evaluate("!document.getElementById('leaderboard').hidden")

    def board(self):
        return self.browser.evaluate(
            "Array.from(document.querySelectorAll('#leaderboard-body tr'), r => Array.from(r.cells, c => c.textContent))")

    def submit_button(self):
        return self.browser.evaluate(
            "(b => b ? {hidden: b.hidden, disabled: b.disabled} : null)(document.getElementById('leaderboard-submit'))")

    def leaderboard_status(self):
        return self.browser.evaluate("document.getElementById('leaderboard-status').textContent")

    def submit_list_and_watch(self):
        """The whole path: a game over, Submit, verified, listed as text, watched to the same end.
        Returns the game-over tick's state."""
        self.open_game()
        self.browser.wait_for("yrLeaderboard.found()")
        self.assertTrue(self.panel_shown())
        self.assertEqual(self.board(), [])
        self.assertTrue(self.submit_button()["hidden"], "nothing to submit before a game over")
        self.set_name(MARKUP_NAME)
        over = self.play_to_game_over()
        self.browser.wait_for("!document.getElementById('leaderboard-submit').hidden")

        self.browser.evaluate("document.getElementById('leaderboard-submit').click()")
        self.assertTrue(self.submit_button()["disabled"], "one click sends one run")
        self.browser.wait_for("/verified|rejected|not/.test(document.getElementById('leaderboard-status').textContent)",
                              timeout=60)
        self.assertRegex(self.leaderboard_status(), r"^Run [0-9]+ verified: %d points" % over["score"])
        self.browser.wait_for("document.querySelectorAll('#leaderboard-body tr').length === 1")
        self.assertEqual(self.board()[0][:4], ["1", MARKUP_NAME, str(over["score"]), str(over["presentsCollected"])])
        self.assertIsNone(self.browser.evaluate("document.querySelector('#leaderboard img')"), "a name became markup")
        # Once taken, that game is not sent again.
        self.assertTrue(self.submit_button()["disabled"])

        # Watch plays the server's copy through the page's replay path, to the same end.
        self.browser.evaluate("document.querySelector('#leaderboard-body tr .watch').click()")
        self.browser.wait_for("document.getElementById('leaderboard-status').textContent.startsWith('Watching')")
        self.assertTrue(self.status().startswith("Playing a replay"), self.status())
        self.assertTrue(self.submit_button()["hidden"], "a watched replay is not offered")
        # The game over came when it came in the played game (the page's own clock ran beside
        # the test's keys); the replay reaches it at the same tick, and no tick counts after it.
        self.browser.evaluate("yulerunner.runTicks(%d)" % (over["tick"] + 100))
        end = self.state()
        self.assertEqual((end["tick"], end["timer"], end["score"], end["presentsCollected"]),
                         (over["tick"], False, over["score"], over["presentsCollected"]))
        return over

    # The arrow keys, as the page's key events name them.
    KEYS = {"right": ("ArrowRight", 39), "up": ("ArrowUp", 38), "left": ("ArrowLeft", 37), "down": ("ArrowDown", 40)}

    def play_to_game_over(self):
        """A game of the game's own level to its first game over, with points: on seed 7, a walk
        around the start picks up a coin before a ghost comes, whenever in the first second the
        walk starts. Returns the game-over tick's state."""
        self.open_game("seed=7&trace=1")
        self.browser.wait_for("yrLeaderboard.found()")
        self.browser.evaluate("document.getElementById('screen').focus()")
        held = None
        for way in ["left", "up", "right", "down", "left"]:
            if held:
                self.browser.key("keyUp", self.KEYS[held][0], self.KEYS[held][0], self.KEYS[held][1])
            self.browser.key("keyDown", self.KEYS[way][0], self.KEYS[way][0], self.KEYS[way][1])
            held = way
            self.browser.evaluate("yulerunner.runTicks(80)")
        self.browser.key("keyUp", self.KEYS[held][0], self.KEYS[held][0], self.KEYS[held][1])
        self.run_until(lambda s: not s["timer"], most=60)
        trace = [json.loads(line) for line in self.browser.evaluate("yulerunner.trace()").splitlines()]
        over = next(s for s in trace if not s["timer"])
        self.assertGreater(over["score"], 0, "the game scores, so the verified score means something")
        return over


@unittest.skipUnless(real_server(), "no yulerunner-server built (build/server/yulerunner-server)")
class RealServerTest(LeaderboardFixture):
    """The page served by the real yulerunner-server."""

    @classmethod
    def setUpClass(cls):
        cls.site = RealServer(real_server())

    def test_a_game_submitted_from_the_page_is_verified_listed_as_text_and_watched(self):
        self.submit_list_and_watch()


class StandInTest(LeaderboardFixture):
    """The page against the stand-in: the same path end to end, then each refusal it must show."""

    @classmethod
    def setUpClass(cls):
        cls.site = StandIn(SITE, NATIVE_GAME)

    def setUp(self):
        super().setUp()
        self.site.mode = "server"
        self.site.requests.clear()
        self.site.runs.clear()

    def test_a_submitted_game_is_verified_listed_as_text_and_watched(self):
        over = self.submit_list_and_watch()
        self.assertEqual(len(self.site.runs), 1)
        run = self.site.runs[0]
        self.assertEqual((run["player"], run["claimed_score"]), (MARKUP_NAME, over["score"]))
        self.assertEqual(self.site.levels[run["level"]["hash"]]["name"], "Stage 1-1 (the game's own)")
        self.assertEqual(run["level"]["name"], "Stage 1-1 (the game's own)")

    def test_refusals_are_shown_as_text_and_the_run_can_be_sent_again(self):
        # The browser itself logs each refused request; the page adds nothing.
        self.expected_console += ["status of 429", "status of 413"]
        over = self.play_to_game_over()
        self.browser.wait_for("!document.getElementById('leaderboard-submit').hidden")
        for mode, said in [("busy", "The run was not taken: the server answered 429: too many runs from this "
                                    "address; try again in 42 s."),
                           ("too-large", "The run was not taken: the server answered 413: the body is over 1 MiB.")]:
            with self.subTest(mode=mode):
                self.site.mode = mode
                self.browser.evaluate("document.getElementById('leaderboard-submit').click()")
                self.browser.wait_for("!document.getElementById('leaderboard-submit').disabled")
                self.assertEqual(self.leaderboard_status(), said)
        # Rejected: the reason, and the board stays empty.
        self.site.mode = "reject"
        self.browser.evaluate("document.getElementById('leaderboard-submit').click()")
        self.browser.wait_for("/rejected/.test(document.getElementById('leaderboard-status').textContent)", timeout=30)
        self.assertRegex(self.leaderboard_status(), r"^Run [0-9]+ rejected: the score differs\.$")
        self.assertTrue(self.submit_button()["disabled"], "a run the server took is not sent again")
        self.assertEqual(self.board(), [])
        self.assertGreater(over["tick"], 0)

    def test_the_board_follows_the_level_played(self):
        self.open_game("seed=5")
        self.browser.wait_for("yrLeaderboard.found()")
        nest = next(h for h, l in self.site.levels.items() if l["name"] == "Nest")
        self.browser.evaluate("(s => { s.value = 'levels/Nest.map'; s.dispatchEvent(new Event('change')); })"
                              "(document.getElementById('level'))")
        self.browser.wait_for("document.getElementById('leaderboard-level').textContent === 'Nest'")
        deadline = time.monotonic() + 10
        while f"GET /api/v1/levels/{nest}/scores?limit=10" not in self.site.requests and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn(f"GET /api/v1/levels/{nest}/scores?limit=10", self.site.requests)
        self.assertEqual(self.site.requests.count("GET /api/v1/levels"), 1, "the levels are asked once")

    def test_a_plain_web_server_gets_one_question_and_the_panel_stays_hidden(self):
        self.site.mode = "static"
        self.open_game("seed=5")
        self.run_until(lambda s: not s["timer"])
        self.browser.pump(2)
        self.assertFalse(self.panel_shown())
        self.assertFalse(self.browser.evaluate("yrLeaderboard.found()"))
        self.assertEqual(self.site.requests, ["GET /api/v1/levels"])


class StaticSiteTest(PageFixture):
    """browser.py's plain Site: no leaderboard, nothing shown, nothing in the console."""

    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE)

    def test_the_panel_stays_hidden(self):
        self.open_game("seed=5")
        self.browser.pump(2)
        self.assertFalse(self.browser.evaluate("!document.getElementById('leaderboard').hidden"))
        self.assertFalse(self.browser.evaluate("yrLeaderboard.found()"))


if __name__ == "__main__":
    unittest.main()
