# Checks the desktop integration files under an install root (a prefix or ROOT/usr): the menu
# entry, the AppStream metadata, the icons in every size and the manual page; with the data, the
# sound effects.
# usage: check_desktop_files ROOT MANPAGE   (MANPAGE may be gzipped)
check_desktop_files() {
    local root="$1" manpage="$2"
    local data="$root/share/yulerunner"
    [[ -f "$data/Map.map" ]] || fail "no Map.map in $data"
    for level in Corridors Field Graveyard Nest; do
        [[ -f "$data/levels/$level.map" ]] || fail "the level $level is not installed"
    done
    local sound
    for sound in shot miss present_appear present_gone pickup_coin pickup_ammo pickup_skull pickup_slower \
                 pickup_faster pickup_stop pickup_tnt ghost_carry ghost_thaw game_over restart; do
        file -b "$data/sounds/$sound.wav" | grep -q "^RIFF (little-endian) data, WAVE audio, Microsoft PCM, 16 bit, mono 48000 Hz" \
            || fail "the sound $sound.wav is not installed as 16-bit mono 48 kHz PCM: $(file -b "$data/sounds/$sound.wav")"
    done

    local desktops=("$root"/share/applications/*.desktop)
    [[ ${#desktops[@]} -eq 1 && -f "${desktops[0]}" ]] || fail "expected one desktop entry, found: ${desktops[*]}"
    local desktop="${desktops[0]}"
    grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the desktop entry's categories are not Game;ArcadeGame;"
    desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || true
    [[ ! -s "$work/desktop.log" ]] || { cat "$work/desktop.log"; fail "desktop-file-validate complains"; }
    local icon
    icon="$(sed -n 's/^Icon=//p' "$desktop")"

    local metainfos=("$root"/share/metainfo/*.metainfo.xml)
    [[ ${#metainfos[@]} -eq 1 && -f "${metainfos[0]}" ]] || fail "expected one metainfo file, found: ${metainfos[*]}"
    appstreamcli validate --no-net "${metainfos[0]}" >"$work/appstream.log" 2>&1 \
        || { cat "$work/appstream.log"; fail "appstreamcli validate fails"; }
    grep -q '<screenshot' "${metainfos[0]}" || fail "the metainfo has no screenshot"
    grep -q '<release version=' "${metainfos[0]}" || fail "the metainfo has no release"
    grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "${metainfos[0]}" \
        || fail "the metainfo does not launch $(basename "$desktop")"

    local size png
    for size in 16 32 48 64 128 256; do
        png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        [[ -f "$png" ]] || fail "no ${size}x${size} icon named $icon"
        file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" \
            || fail "$png is not a $size x $size RGBA PNG: $(file -b "$png")"
    done

    [[ -f "$manpage" ]] || fail "no manual page at $manpage"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" >"$work/man.txt" 2>"$work/man.log" \
        || fail "man cannot format $manpage"
    [[ ! -s "$work/man.log" ]] || { cat "$work/man.log"; fail "the manual page has formatting warnings"; }
    grep -q -- '--list-levels' "$work/man.txt" || fail "the manual page does not read as one"
}
