/*
 * Runs a copy of the game binary through the shell and collects its exit status and output. main
 * must store the binary's path before any test builds a GameFolder, because the constructor copies
 * from it.
 */
#include "GameFolder.h"

#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace yr::app::test {

namespace {

std::string& Binary() {
    static std::string path;
    return path;
}

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

const std::string& BinaryPath() { return Binary(); }

GameFolder::GameFolder(const std::string& mapText) {
    yr::test::WriteStandardLevel(dir_, mapText);
    fs::copy_file(BinaryPath(), dir_.Path() / "yulerunner", fs::copy_options::overwrite_existing);
    fs::permissions(dir_.Path() / "yulerunner", fs::perms::owner_all, fs::perm_options::add);
}

RunResult GameFolder::Run(const std::vector<std::string>& args, int limitSeconds) const {
    // The cd happens in the child shell, so the test program's own working directory stays put.
    std::string command = "cd " + ShellQuoted(Path().string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER YR_NO_MESSAGE_BOX=1 ";
    // A run that ignores the first stop signal is killed five seconds later.
    if (limitSeconds > 0) command += "timeout -k 5 " + std::to_string(limitSeconds) + " ";
    command += "./yulerunner";
    for (const std::string& a : args) {
        // Two appends: GCC 12 warns falsely about " " + a temporary string here.
        command += ' ';
        command += ShellQuoted(a);
    }
    command += " >.run-out 2>.run-err";
    const int raw = std::system(command.c_str());
    RunResult result;
    // -1 marks a shell that did not exit normally.
    result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.Out = Slurp(Path() / ".run-out");
    result.Err = Slurp(Path() / ".run-err");
    return result;
}

std::vector<std::string> GameFolder::Lines(const std::string& name) const { return ReadLines(Path() / name); }

} // namespace yr::app::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed the options it knows from argv, so just the program name
    // and the path should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-YULERUNNER [gtest options]\n", argv[0]);
        return 2;
    }
    // Made absolute so the path still holds if the working directory changes.
    yr::app::test::Binary() = fs::absolute(argv[1]).string();
    return RUN_ALL_TESTS();
}
