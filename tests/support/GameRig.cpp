/*
 * Puts a whole game on the rig's own platform services and runs it by hand. Every way of starting
 * goes through Build, which replaces the game and the three pointers borrowed from it, and then
 * FormCreate. CreateOn writes the level files before either step, and Tick needs a game already
 * built.
 */
#include "support/GameRig.h"

#include "platform/Files.h"

namespace yr::test {

TForm1& GameRig::Create(std::uint64_t seed, std::string separator) {
    // The game's data folder is the level folder the test works in.
    Build({}, GetCurrentDir(), seed, std::move(separator)).FormCreate();
    return *form;
}

TForm1& GameRig::Build(const std::filesystem::path& startDir, const std::filesystem::path& dataDir,
                       std::uint64_t seed, std::string separator) {
    // The old game goes before the new one is made, so two never share the rig's services. The
    // pointers into it are cleared first, so none is left dangling if construction throws.
    form = nullptr;
    runner = nullptr;
    devices = nullptr;
    game.reset();
    game = std::make_unique<app::TGame>(app::TGameChoices{.DataDir = dataDir.string(),
                                                          .StartDir = startDir.string(),
                                                          .Seed = seed,
                                                          .Display = &display,
                                                          .Text = &text,
                                                          .Errors = &errors,
                                                          .Keyboard = &keyboard,
                                                          .Pointer = &pointer,
                                                          .ThousandsSeparator = std::move(separator)});
    form = &game->Form();
    runner = &game->Runner();
    devices = game->Devices();
    return *form;
}

TForm1& GameRig::Create(const std::filesystem::path& startDir, const std::filesystem::path& dataDir,
                        std::uint64_t seed) {
    Build(startDir, dataDir, seed).FormCreate();
    return *form;
}

TForm1& GameRig::CreateOn(const ScopedLevelDir& dir, const std::string& mapLines, std::uint64_t seed,
                          std::string separator) {
    WriteStandardLevel(dir, "maze.bmp\n" + mapLines);
    return Create(seed, std::move(separator));
}

StartedGame::StartedGame(const std::string& mapLines, std::uint64_t seed) {
    rig.pointer.pos = {600, 440};
    // By now dir has made its scratch folder current, so Create takes that folder for the game's
    // data.
    rig.CreateOn(dir, mapLines, seed);
    rig.Tick();
}

void GameRig::Tick(int n) {
    for (int i = 0; i < n; ++i) (void)runner->Tick(*devices);
}

} // namespace yr::test
