"""What the two --submit tests share: the checks they count, and the headless game with --name
whose entry, in a data home of the test's own, they send."""
import json
import os
import subprocess

# A seed and a walk that reach a game over with points on the game's own level.
WALK = "1 keys right\n80 keys up\n160 keys left\n240 keys down\n320 keys right\n"
SEED = "6"
NAME = "Holly <b>"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def enter_a_game(game, tmp):
    """Plays the walk headless under NAME into the table of a data home in `tmp`; returns the
    environment that finds that table and the game's state at its game over, from its trace."""
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "home"), LC_ALL="C")
    walk = os.path.join(tmp, "walk.txt")
    with open(walk, "w") as f:
        f.write(WALK)
    trace = os.path.join(tmp, "t.jsonl")
    played = subprocess.run([game, "--headless", "--ticks", "3000", "--seed", SEED, "--input", walk, "--name", NAME,
                             "--trace", trace], env=env, capture_output=True, text=True, timeout=60)
    check(played.returncode == 0, "the headless game runs: " + played.stderr)
    with open(trace) as lines:
        over = next(json.loads(line) for line in lines if '"timer":false' in line)
    check(over["score"] > 0, "the game scores, so the score sent means something")
    return env, over
