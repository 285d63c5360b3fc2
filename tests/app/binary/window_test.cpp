// The real game in its window on an X server (run under xvfb-run): a recording made with real
// key presses and clicks, played back headless and in the window.
#include "GameFolder.h"
#include "MiniJson.h"

#include "app/Replay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace yr::app::test {
namespace {

using namespace std::chrono_literals;

// The game started in the background in `dir`; stopped with SIGTERM, which SDL turns into a
// request to quit, so the game ends the way closing its window ends it.
class BackgroundGame {
public:
    BackgroundGame(const std::filesystem::path& dir, const std::vector<std::string>& args) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            const int out = ::open(".game-out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::setenv("YR_NO_MESSAGE_BOX", "1", 1);
            std::vector<char*> argv{const_cast<char*>("./yulerunner")};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv("./yulerunner", argv.data());
            ::_exit(127);
        }
    }
    ~BackgroundGame() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BackgroundGame(const BackgroundGame&) = delete;
    BackgroundGame& operator=(const BackgroundGame&) = delete;

    [[nodiscard]] bool Running() {
        if (exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return !exited_;
    }
    // Asks the game to quit and waits for it; its exit status, or -1 when it did not end well.
    [[nodiscard]] int Quit() {
        if (Running()) ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(50ms);
        if (!exited_) return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

int Xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }

std::string GameWindow() {
    const std::string command = "timeout 10 xdotool search --sync --name '^Yulerunner 2006$' 2>/dev/null | head -1";
    std::string id;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof buffer, p) != nullptr) id = buffer;
        ::pclose(p);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

TEST(CliWindow, ARecordingOfRealInputPlaysBackTheSameGame) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X server; ctest runs this under xvfb-run";
    // No ghosts, so nothing ends the game while the test presses keys.
    const GameFolder folder("maze.bmp\nPresents:3;\n");
    {
        BackgroundGame game(folder.Path(), {"--window", "--seed", "5", "--record", "win.rep"});
        const std::string window = GameWindow();
        ASSERT_FALSE(window.empty()) << "the game's window did not appear";
        ASSERT_EQ(Xdo("windowfocus --sync " + window), 0);
        Xdo("mousemove --window " + window + " 100 120");
        std::this_thread::sleep_for(300ms);
        Xdo("keydown Right");
        std::this_thread::sleep_for(500ms);
        Xdo("keyup Right");
        Xdo("click 1");
        std::this_thread::sleep_for(300ms);
        Xdo("key alt+Return");
        std::this_thread::sleep_for(500ms);
        ASSERT_EQ(game.Quit(), 0);
    }

    const TReplay replay = ReadReplay((folder.Path() / "win.rep").string());
    EXPECT_EQ(replay.Seed, 5u);
    ASSERT_TRUE(replay.EndTick.has_value());
    std::int64_t rightFrom = 0;
    std::int64_t rightUntil = 0;
    bool clicked = false;
    bool toggled = false;
    for (const TInputEvent& e : replay.Events) {
        if (e.Kind == TEventKind::Keys && e.Keys == dbRight && rightFrom == 0) rightFrom = e.Tick;
        if (e.Kind == TEventKind::Keys && e.Keys == 0 && rightFrom != 0 && rightUntil == 0) rightUntil = e.Tick;
        clicked = clicked || e.Kind == TEventKind::Click;
        toggled = toggled || e.Kind == TEventKind::AltEnter;
    }
    ASSERT_NE(rightFrom, 0) << "the held key was not recorded";
    ASSERT_GT(rightUntil, rightFrom + 1);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(toggled);

    // Headless, the replay walks the player right exactly while the key was held.
    const RunResult headless = folder.Run({"--headless", "--ticks", std::to_string(*replay.EndTick), "--replay",
                                           "win.rep", "--trace", "win.jsonl"});
    ASSERT_EQ(headless.Status, 0) << headless.Err;
    const std::vector<std::string> lines = folder.Lines("win.jsonl");
    ASSERT_EQ(static_cast<std::int64_t>(lines.size()), *replay.EndTick);
    for (std::int64_t t = rightFrom; t < rightUntil; ++t) {
        const Json player = ParseJson(lines[static_cast<std::size_t>(t - 1)])["player"];
        EXPECT_EQ(player["direction"].Int(), 2) << "tick " << t;
        EXPECT_EQ(player["x"].Int() - player["prevX"].Int(), 5) << "tick " << t;
    }

    // In the window the replay plays to its end and then holds its last frame until closed.
    BackgroundGame replaying(folder.Path(), {"--window", "--replay", "win.rep"});
    std::this_thread::sleep_for(std::chrono::milliseconds(25 * *replay.EndTick + 1500));
    EXPECT_TRUE(replaying.Running());
    EXPECT_EQ(replaying.Quit(), 0);
}

} // namespace
} // namespace yr::app::test
