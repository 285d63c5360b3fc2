#!/usr/bin/env python3
"""The page's cut-down font against the font it was cut from (run by the web build's checks).

  font_subset_check.py ORIGINAL SUBSET

Every character of printable ASCII and Latin-1 the original draws must be in the subset, drawn
by the same outline with the same hinting program, advance and side bearing, under the same
font-wide hinting tables and metrics: otherwise the page's text would not be the desktop's,
pixel for pixel. Exits non-zero with the differences.
"""
import sys

from fontTools.ttLib import TTFont

REQUIRED = [*range(0x20, 0x7F), *range(0xA0, 0x100)]
SAME_TABLES = ("fpgm", "prep", "cvt ", "gasp", "maxp")


def glyph_form(font, name):
    """What draws the glyph: its points, flags, contours or components, and its instructions."""
    glyf = font["glyf"]
    g = glyf[name]
    if g.isComposite():
        parts = [(font.getGlyphName(font.getGlyphID(c.glyphName)), c.x, c.y, c.flags,
                  getattr(c, "transform", None) and [list(r) for r in c.transform]) for c in g.components]
        # Components are compared by what they draw, since the subset numbers glyphs afresh.
        parts = [(glyph_form(font, p[0]),) + p[1:] for p in parts]
        outline = ("composite", parts)
    else:
        coords, ends, flags = g.getCoordinates(glyf)
        outline = ("simple", list(coords), list(ends), [f & 0x01 for f in flags])
    program = g.program.getBytecode() if hasattr(g, "program") and g.program else b""
    return outline, program


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    original, subset = TTFont(argv[0]), TTFont(argv[1])
    problems = []
    for tag in SAME_TABLES:
        if tag in original and (tag not in subset or
                                (tag != "maxp" and original.getTableData(tag) != subset.getTableData(tag))):
            problems.append(f"table {tag!r} differs")
    for tag in ("head", "hhea", "OS/2"):
        for field in ("unitsPerEm", "ascent", "descent", "lineGap", "sTypoAscender", "sTypoDescender",
                      "sTypoLineGap", "usWinAscent", "usWinDescent"):
            if hasattr(original[tag], field) and getattr(original[tag], field) != getattr(subset[tag], field):
                problems.append(f"{tag}.{field} differs")
    for tag in ("GPOS", "GSUB", "kern"):
        if tag in original and tag not in subset and not (tag == "kern" and "GPOS" in subset):
            problems.append(f"table {tag!r} was dropped")
    want, have = original.getBestCmap(), subset.getBestCmap()
    for code in REQUIRED:
        if code not in want:
            continue
        if code not in have:
            problems.append(f"U+{code:04X} is missing")
            continue
        a, b = want[code], have[code]
        if glyph_form(original, a) != glyph_form(subset, b):
            problems.append(f"U+{code:04X} is drawn differently")
        if original["hmtx"][a] != subset["hmtx"][b]:
            problems.append(f"U+{code:04X} has other metrics")
    if problems:
        print("font_subset_check: " + argv[1] + ":\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    print(f"font_subset_check: {len([c for c in REQUIRED if c in want])} characters as in the original")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
