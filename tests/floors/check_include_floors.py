#!/usr/bin/env python3
"""Fails when a source file includes a header from a floor above its own.

The game's folders stand on floors, from the bottom: platform, fx, then level, sprites and
presents side by side, game, app. A file may include its own folder and any floor below; on its
own floor only the folders SAME_FLOOR names, which is the graph as it is, so that sprites never
starts to lean on presents unnoticed. The platform's backends (platform/sdl, platform/web) stand
beside the platform: they may include it, and only app, which picks the backend, may include
them. The libraries the backends wrap (SDL, X11, fontconfig, Emscripten) are theirs alone.
server, the leaderboard, stands on app; nothing of the game includes it, and it includes no
backend (it runs with no display at all). tests/, bench/, fuzz/ and tools/ may include anything
and are not read.

    check_include_floors.py ROOT      check the tree at ROOT; exit 1 and list each wrong include
    check_include_floors.py --self-test
"""
import os
import re
import sys
import tempfile

FLOORS = {"platform": 1, "fx": 2, "level": 3, "sprites": 3, "presents": 3, "game": 4, "app": 5, "server": 6}
SAME_FLOOR = {"level": {"sprites"}, "presents": {"level", "sprites"}}
BACKENDS = {"platform/sdl", "platform/web"}
FOLDERS = sorted(set(FLOORS) | BACKENDS, key=len, reverse=True)  # longest first: platform/sdl before platform
LIBRARIES = re.compile(r"^(SDL|X11/|fontconfig/|ft2build|emscripten)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_of(path):
    """The floored folder a path (relative to the root, with '/') lies in, or None."""
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def allowed(source, target):
    if source == target:
        return True
    if target in BACKENDS:
        return source == "app"
    if source in BACKENDS:
        return target == "platform"
    return FLOORS[target] < FLOORS[source] or (
        FLOORS[target] == FLOORS[source] and target in SAME_FLOOR.get(source, set()))


def check_file(root, relative):
    """The problems of one file, one string each."""
    source = folder_of(relative)
    problems = []
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            where = f"{relative}:{number}"
            if LIBRARIES.match(name):
                if source not in BACKENDS:
                    problems.append(f"{where}: {name} belongs to a platform backend, not to {source}/")
                continue
            target = folder_of(name)
            if target is None and bracket == '"':
                # A name without a floor is found beside the file, as the compiler finds it.
                beside = os.path.normpath(os.path.join(os.path.dirname(relative), name)).replace(os.sep, "/")
                if os.path.isfile(os.path.join(root, beside)):
                    target = folder_of(beside)
                if target is None:
                    problems.append(f'{where}: "{name}" is on no known floor; name it from the root')
                    continue
            if target is not None and not allowed(source, target):
                problems.append(f"{where}: {source}/ must not include {name} ({target}/ is not below it)")
    return problems


def check_tree(root):
    problems = []
    for top in sorted(set(f.split("/")[0] for f in FOLDERS)):
        for directory, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SOURCES):
                    relative = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                    problems += check_file(root, relative)
    return problems


def self_test():
    """Each case is a tree of one including file (and the headers it names); the check must find
    exactly the cases marked wrong."""
    cases = [
        # (including file, its include line, wrong?)
        ("level/TMapUnit.h", '#include "sprites/TSpriteUnit.h"', False),
        ("presents/Pickup.cpp", '#include "level/TMapUnit.h"', False),
        ("presents/Pickup.cpp", '#include "fx/GraphicFX.h"', False),
        ("game/Hud.cpp", '#include "presents/TPowerUpUnit.h"', False),
        ("app/main.cpp", '#include "platform/sdl/SdlPlatform.h"', False),
        ("platform/sdl/SdlDisplay.cpp", '#include "platform/Bitmap.h"', False),
        ("platform/sdl/SdlDisplay.cpp", "#include <SDL.h>", False),
        ("platform/web/WebDisplay.cpp", "#include <emscripten/html5.h>", False),
        ("level/LevelGrammar.cpp", '#include "LevelGrammar.h"', False),
        ("tests/game/any_test.cpp", '#include "app/LevelCheck.h"', False),
        ("fx/GraphicFX.cpp", "#include <vector>", False),
        ("server/Api.cpp", '#include "app/Replay.h"', False),
        ("server/Verifier.cpp", '#include "game/GameRunner.h"', False),
        ("server/Main.cpp", "#include <httplib.h>", False),
        ("tests/server/api_test.cpp", '#include "server/Api.h"', False),
        ("app/Headless.cpp", '#include "server/Store.h"', True),
        ("game/FrameLoop.cpp", '#include "server/Api.h"', True),
        ("server/Main.cpp", '#include "platform/sdl/SdlPlatform.h"', True),
        ("server/Main.cpp", "#include <SDL.h>", True),
        ("server/Main.cpp", "#include <emscripten.h>", True),
        ("sprites/Sprite.cpp", '#include "presents/TPowerUpUnit.h"', True),
        ("sprites/Sprite.cpp", '#include "level/TMapUnit.h"', True),
        ("level/TMapUnit.cpp", '#  include "presents/TPowerUpUnit.h"', True),
        ("fx/GraphicFX.cpp", '#include "sprites/TSpriteUnit.h"', True),
        ("platform/Bitmap.cpp", '#include "fx/GraphicFX.h"', True),
        ("platform/Bitmap.cpp", '#include "platform/sdl/SdlHandles.h"', True),
        ("game/FrameLoop.cpp", '#include "platform/sdl/SdlPlatform.h"', True),
        ("game/FrameLoop.cpp", '#include "app/Headless.h"', True),
        ("game/FrameLoop.cpp", "#include <SDL.h>", True),
        ("app/Headless.cpp", "#include <SDL.h>", True),
        ("platform/sdl/SdlDisplay.cpp", '#include "fx/GraphicFX.h"', True),
        ("platform/sdl/SdlDisplay.cpp", '#include "platform/web/WebDisplay.h"', True),
        ("presents/PowerUp.cpp", "#include <game/Unit1.h>", True),
        ("sprites/Sprite.cpp", '#include "../presents/TPowerUpUnit.h"', True),
        ("fx/GraphicFX.cpp", '#include "Nowhere.h"', True),
    ]
    failures = 0
    for including, line, wrong in cases:
        with tempfile.TemporaryDirectory() as root:
            name = INCLUDE.match(line).group(2)
            for path in (including, name, os.path.join(os.path.dirname(including), name)):
                if path == "Nowhere.h" or path.endswith("/Nowhere.h"):
                    continue
                full = os.path.normpath(os.path.join(root, path))
                if not full.startswith(root) or os.path.exists(full):
                    continue
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write("#pragma once\n")
            with open(os.path.join(root, including), "w") as f:
                f.write("// a file\n" + line + "\n")
            problems = check_tree(root)
            if bool(problems) != wrong:
                failures += 1
                print(f"self-test: {including} with {line!r}: expected {'a problem' if wrong else 'none'}, "
                      f"got {problems}")
    print(f"self-test: {len(cases)} cases, {failures} wrong")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print("usage: check_include_floors.py ROOT | --self-test", file=sys.stderr)
        return 2
    problems = check_tree(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) reach above their floor")
        return 1
    print("every include stays on its floor or below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
