#!/usr/bin/env python3
"""yulerunner --submit against the real yulerunner-server on 127.0.0.1: a headless game with
--name goes into the local table of a data home of the test's own, is sent, and is verified
with the table's score; the server's board then lists it, and its replay is the one the table
keeps. A second run beyond the server's submission rate is refused with its 429, and the
client says when to come back.

usage: submit_server_e2e.py PATH/TO/yulerunner PATH/TO/yulerunner-server
"""
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

from submit_support import NAME, check, enter_a_game, failures

GAME, SERVER = (os.path.abspath(p) for p in sys.argv[1:3])


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def get(url):
    with urllib.request.urlopen(url, timeout=5) as answer:
        return answer.read().decode()


def main():
    with tempfile.TemporaryDirectory() as tmp:
        env, over = enter_a_game(GAME, tmp)

        port = free_port()
        base = "http://127.0.0.1:%d" % port
        log = open(os.path.join(tmp, "server.log"), "w")
        # One submission a minute per address: the second run below meets the limit.
        server = subprocess.Popen([SERVER, "--listen", "127.0.0.1:%d" % port, "--db", os.path.join(tmp, "runs.db"),
                                   "--data", os.path.dirname(GAME), "--submit-rate", "1"],
                                  stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 30
            while True:
                try:
                    get(base + "/api/v1/levels")
                    break
                except OSError:
                    if server.poll() is not None or time.monotonic() > deadline:
                        raise AssertionError("yulerunner-server did not start")
                    time.sleep(0.1)

            done = subprocess.run([GAME, "--submit", base, "1"], env=env, capture_output=True, text=True, timeout=90)
            check(done.returncode == 0, "the run is verified: %s %s" % (done.stdout, done.stderr))
            sent = re.search(r"as run ([0-9]+): (\S+)", done.stdout)
            check(sent is not None, "the run's id and address are printed: " + done.stdout)
            check(("Run %s verified: %d points, %d present" % (sent.group(1) if sent else "?", over["score"],
                                                                over["presentsCollected"])) in done.stdout,
                  "verified with the table's score: " + done.stdout)
            if sent:
                run = json.loads(get(sent.group(2)))
                check(run["status"] == "verified" and run["player"] == NAME and run["score"] == over["score"],
                      "the server holds the run as sent: %r" % run)
                board = json.loads(get(base + "/api/v1/levels/%s/scores" % run["level"]["hash"]))
                check([(s["player"], s["score"]) for s in board["scores"]] == [(NAME, over["score"])],
                      "the board lists it: %r" % board)
                kept = [f for f in os.listdir(os.path.join(tmp, "home", "yulerunner")) if f.endswith(".replay")]
                with open(os.path.join(tmp, "home", "yulerunner", kept[0])) as f:
                    check(get(sent.group(2) + "/replay") == f.read(), "the server's replay is the table's")

            again = subprocess.run([GAME, "--submit", base], env=env, capture_output=True, text=True, timeout=90)
            check(again.returncode == 1, "a run over the rate is refused with status 1")
            check(re.search(r"the server answered 429: .*; try again in [0-9]+ s", again.stderr) is not None,
                  "the refusal says when to come back: " + again.stderr)
        finally:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
            log.close()
        if failures:
            with open(os.path.join(tmp, "server.log")) as f:
                print("the server's log:\n" + f.read()[-3000:])

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("submit to the server: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
