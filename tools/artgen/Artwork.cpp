/*
 * Builds the lists of pictures for the data folder and for a folder of levels, pairing each
 * picture with its relative path; the drawing itself is done by the maze and sprite functions it
 * calls. Every picture passes Check, for its size and the forbidden colour, before a list is
 * returned. A broken rule throws std::logic_error, so the caller gets a complete list or none.
 */
#include "tools/artgen/Artwork.h"

#include "tools/artgen/Maze.h"
#include "tools/artgen/Sprites.h"
#include "tools/artgen/Strip.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>

namespace artgen {

namespace {

void Check(const Artwork& art, int width, int height) {
    if (art.Picture.Width() != width || art.Picture.Height() != height) {
        throw std::logic_error(art.RelativePath + " has the wrong size");
    }
    const auto& pixels = art.Picture.Pixels();
    if (std::find(pixels.begin(), pixels.end(), kForbiddenColour) != pixels.end()) {
        throw std::logic_error(art.RelativePath + " uses red 250, green 0, blue 0");
    }
}

} // namespace

std::vector<Artwork> DrawAllArtwork(const LevelWalls& level) {
    std::vector<Artwork> all;
    all.push_back({level.PictureName, DrawMaze(level.Walls)});
    // The pushes are grouped by size, and the two marks split them: index 0 is the maze, 1 to 5
    // the strips, 6 to 13 the items. A picture added to the wrong group is checked against the
    // wrong size.
    const std::size_t firstSprite = all.size();
    all.push_back({"Player.bmp", DrawPlayerStrip()});
    all.push_back({"CrossHairs.bmp", DrawCrossHairsStrip()});
    all.push_back({"1.bmp", DrawGhostStrip(GhostKind::Wanderer)});
    all.push_back({"2.bmp", DrawGhostStrip(GhostKind::Greedy)});
    all.push_back({"3.bmp", DrawGhostStrip(GhostKind::Skull)});
    const std::size_t firstItem = all.size();
    all.push_back({"items/coin.bmp", DrawCoin()});
    all.push_back({"items/chest.bmp", DrawChest()});
    all.push_back({"items/ammo.bmp", DrawAmmo()});
    all.push_back({"items/skull.bmp", DrawSkull()});
    all.push_back({"items/speeddown.bmp", DrawSpeedDown()});
    all.push_back({"items/speedup.bmp", DrawSpeedUp()});
    all.push_back({"items/stop.bmp", DrawStop()});
    all.push_back({"items/tnt.bmp", DrawTnt()});

    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i < firstSprite) {
            Check(all[i], kPlayfieldWidth, kPlayfieldHeight);
        } else if (i < firstItem) {
            Check(all[i], kFrameSize * kFramesPerStrip, kFrameSize);
        } else {
            Check(all[i], kFrameSize, kFrameSize);
        }
    }
    return all;
}

std::vector<Artwork> DrawLevelFolderArtwork(const std::vector<LevelWalls>& levels) {
    std::vector<Artwork> all;
    // With no levels this adds nothing, and the three strips are still returned.
    for (const LevelWalls& level : levels) {
        all.push_back({level.PictureName, DrawMaze(level.Walls)});
        Check(all.back(), kPlayfieldWidth, kPlayfieldHeight);
    }
    for (const auto& [name, kind] : {std::pair{"1.bmp", GhostKind::Wanderer}, std::pair{"2.bmp", GhostKind::Greedy},
                                     std::pair{"3.bmp", GhostKind::Skull}}) {
        all.push_back({name, DrawGhostStrip(kind)});
        Check(all.back(), kFrameSize * kFramesPerStrip, kFrameSize);
    }
    // One folder, one name per picture, whatever the letter case: the game ignores it.
    std::set<std::string> names;
    // The strips are in the list too, so a level whose picture is called 2.BMP clashes with the
    // Greedy strip: both lower to 2.bmp, and the second insert reports false.
    for (const Artwork& art : all) {
        std::string lower = art.RelativePath;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!names.insert(lower).second) {
            throw std::logic_error("two pictures in the levels folder are named " + art.RelativePath);
        }
    }
    return all;
}

} // namespace artgen
