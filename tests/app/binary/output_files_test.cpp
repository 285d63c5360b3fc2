// What an output's name stands for is never destroyed: devices and pipes are written through,
// links are followed, and a file that was there stays exactly as it was when the run fails. The
// three outputs, the trace, the recording and the screenshot, all keep to that one rule.
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace yr::app::test {
namespace {

const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nGhost:1.bmp,100,100;\nPowerUp:1\nPowerUpTimer:100\n";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Output {
    const char* option;
    const char* starts; // how a whole file of this output begins
};
const Output kOutputs[] = {{"--trace", "{\"tick\":1,"}, {"--record", "yulerunner replay 1\n"}, {"--screenshot", "BM"}};

// A long script of pointer moves, so the recording grows past the size limit below as the trace
// and the picture do.
std::string RestlessPointer(int ticks) {
    std::string script;
    for (int t = 1; t <= ticks; ++t) script += std::to_string(t) + " mouse " + std::to_string(t % 600) + " 200\n";
    return script;
}
constexpr int kTicks = 400;

std::vector<std::string> RunArgs(const Output& output, const std::string& name) {
    return {"--headless", "--ticks", std::to_string(kTicks), "--input", "moves.txt", output.option, name};
}

bool NoTemporaryLeft(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".part-") != std::string::npos) return false;
    return true;
}

struct stat LinkStat(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The tick the run says it stopped after, or -1.
long StoppedAfter(const std::string& err) {
    const std::string mark = "the run stopped after tick ";
    const std::size_t at = err.find(mark);
    return at == std::string::npos ? -1 : std::stol(err.substr(at + mark.size()));
}

TEST(CliHostile, DevicesAreWrittenThroughAndNeverRemovedOrReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    struct Device {
        const char* name;
        unsigned minor; // of the memory devices, major 1: 3 takes everything, 7 is always full
        int status;
        const char* says;
    };
    const Device devices[] = {{"null", 3, 0, ""}, {"full", 7, 1, "No space left on device"}};
    for (const Output& output : kOutputs) {
        for (const Device& device : devices) {
            SCOPED_TRACE(std::string(output.option) + " onto a copy of /dev/" + device.name);
            const GameFolder folder(kLevel);
            folder.WriteText("moves.txt", RestlessPointer(kTicks));
            const fs::path node = folder.Path() / "node";
            ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, device.minor)), 0);
            const RunResult r = folder.Run(RunArgs(output, "node"));
            EXPECT_EQ(r.Status, device.status) << r.Err;
            EXPECT_NE(r.Err.find(device.says), std::string::npos) << r.Err;
            const struct stat after = LinkStat(node);
            EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the node was replaced";
            EXPECT_EQ(after.st_rdev, makedev(1, device.minor));
            EXPECT_TRUE(NoTemporaryLeft(folder.Path()));
            if (device.status != 0 && std::string(output.option) != "--screenshot") {
                // A full disk ends the run where it is found, not after every tick is played.
                const long stopped = StoppedAfter(r.Err);
                EXPECT_GE(stopped, 0) << r.Err;
                EXPECT_LT(stopped, kTicks / 2) << r.Err;
            }
        }
    }
}

TEST(CliHostile, APipeIsWrittenThroughWhenSomeoneReadsAndRefusedWhenNobodyDoes) {
    for (const Output& output : kOutputs) {
        SCOPED_TRACE(output.option);
        const GameFolder folder(kLevel);
        folder.WriteText("moves.txt", RestlessPointer(kTicks));
        const fs::path pipe = folder.Path() / "pipe";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

        // With a second output that could be written: it keeps what it held as well.
        folder.WriteText("other.out", "the old content");
        std::vector<std::string> args = RunArgs(output, "pipe");
        args.insert(args.end(), {std::string(output.option) == "--trace" ? "--record" : "--trace", "other.out"});
        const RunResult alone = folder.Run(args, 60);
        EXPECT_EQ(alone.Status, 1) << alone.Err;
        EXPECT_EQ(ReadAll(folder.Path() / "other.out"), "the old content");
        EXPECT_NE(alone.Err.find("pipe: cannot write"), std::string::npos) << alone.Err;
        EXPECT_NE(alone.Err.find("nobody reads the pipe"), std::string::npos) << alone.Err;
        EXPECT_TRUE(S_ISFIFO(LinkStat(pipe).st_mode));

        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
        // The test holds the pipe open for writing too, so the reader meets no end of file
        // before the game has come and gone.
        const int keeper = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(keeper, 0);
        std::string received;
        std::thread drain([&] {
            char buffer[65536];
            for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) != 0;) {
                if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
                else if (errno != EINTR && errno != EAGAIN) break;
            }
        });
        const RunResult read = folder.Run(RunArgs(output, "pipe"), 60);
        ::close(keeper);
        drain.join();
        ::close(reader);
        EXPECT_EQ(read.Status, 0) << read.Err;
        EXPECT_EQ(received.substr(0, std::string(output.starts).size()), output.starts);
        EXPECT_TRUE(S_ISFIFO(LinkStat(pipe).st_mode));
        EXPECT_TRUE(NoTemporaryLeft(folder.Path()));
    }
}

TEST(CliHostile, ALinkIsFollowedAndStaysALink) {
    struct Case {
        const char* name;
        const char* target; // what the link points at, relative to it
        bool targetExists;
    };
    const Case cases[] = {
        {"a link to a file", "kept/out.dat", true},
        {"a link to a file not made yet", "kept/new.dat", false},
        {"a link to a link to a file", "second", true},
    };
    for (const Output& output : kOutputs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(output.option) + ", " + c.name);
            const GameFolder folder(kLevel);
            folder.WriteText("moves.txt", RestlessPointer(20));
            fs::create_directories(folder.Path() / "kept");
            folder.WriteText("kept/out.dat", "the old content");
            ASSERT_EQ(::chmod((folder.Path() / "kept/out.dat").c_str(), 0640), 0);
            fs::create_symlink("kept/out.dat", folder.Path() / "second");
            fs::create_symlink(c.target, folder.Path() / "link");
            const RunResult r = folder.Run({"--headless", "--ticks", "20", "--input", "moves.txt", output.option, "link"});
            ASSERT_EQ(r.Status, 0) << r.Err;
            EXPECT_TRUE(S_ISLNK(LinkStat(folder.Path() / "link").st_mode)) << "the link was replaced";
            EXPECT_EQ(fs::read_symlink(folder.Path() / "link"), c.target);
            const fs::path written = std::string(c.target) == "kept/new.dat" ? folder.Path() / "kept/new.dat"
                                                                             : folder.Path() / "kept/out.dat";
            EXPECT_EQ(ReadAll(written).substr(0, std::string(output.starts).size()), output.starts);
            if (c.targetExists) {
                EXPECT_EQ(LinkStat(written).st_mode & 07777, 0640u) << "permissions not kept";
            }
            EXPECT_TRUE(NoTemporaryLeft(folder.Path()));
            EXPECT_TRUE(NoTemporaryLeft(folder.Path() / "kept"));
        }
    }
}

// A file-size limit makes a write fail part way, for root too, the way a full disk does; the
// game inherits it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, old_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

TEST(CliHostile, ARunThatCannotWriteAnOutputLeavesEveryFileItNamesAsItWas) {
    // Each limit lets the second output be written whole, and the first not: a trace of the
    // run is some 500 KB, the picture 900 KB, the recording 6 KB.
    struct Case {
        Output output;
        rlim_t limit;
        const char* other; // a second output, small enough to fit, or none
    };
    const Case cases[] = {
        {kOutputs[0], 64 * 1024, "--record"},
        {kOutputs[1], 4 * 1024, nullptr},
        {kOutputs[2], 512 * 1024, "--record"},
    };
    for (const Case& c : cases) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(c.output.option) + (throughLink ? " through a link" : ""));
            const GameFolder folder(kLevel);
            folder.WriteText("moves.txt", RestlessPointer(kTicks));
            folder.WriteText("old.out", "the old content");
            folder.WriteText("other.out", "another old content");
            if (throughLink) fs::create_symlink("old.out", folder.Path() / "link");
            std::vector<std::string> args = RunArgs(c.output, throughLink ? "link" : "old.out");
            // A second output that could be written whole is not put in place either.
            if (c.other != nullptr) args.insert(args.end(), {c.other, "other.out"});
            RunResult r;
            {
                const FileSizeLimit limit(c.limit);
                r = folder.Run(args);
            }
            EXPECT_EQ(r.Status, 1) << r.Err;
            EXPECT_NE(r.Err.find(std::string(throughLink ? "link" : "old.out") + ": cannot write the"),
                      std::string::npos)
                << r.Err;
            EXPECT_NE(r.Err.find("none of its outputs was put in place"), std::string::npos) << r.Err;
            EXPECT_EQ(ReadAll(folder.Path() / "old.out"), "the old content");
            EXPECT_EQ(ReadAll(folder.Path() / "other.out"), "another old content");
            if (throughLink) {
                EXPECT_TRUE(S_ISLNK(LinkStat(folder.Path() / "link").st_mode));
            }
            EXPECT_TRUE(NoTemporaryLeft(folder.Path()));
            if (std::string(c.output.option) != "--screenshot") {
                const long stopped = StoppedAfter(r.Err);
                EXPECT_GE(stopped, 0) << r.Err;
                EXPECT_LT(stopped, kTicks) << r.Err;
            }
        }
    }
}

TEST(CliHostile, TheSystemsFoldersAreWrittenAsTheyAreAndNothingIsMadeThere) {
    const GameFolder folder(kLevel);
    const std::string missing = "/dev/yr-no-such-device-" + std::to_string(::getpid());
    for (const Output& output : kOutputs) {
        SCOPED_TRACE(output.option);
        // Standard output, sent to a file by the shell: the output reaches the file through it,
        // and the link /dev/stdout stays what it was.
        const fs::path before = fs::read_symlink("/dev/stdout");
        const RunResult out = folder.Run({"--headless", "--ticks", "3", output.option, "/dev/stdout"});
        EXPECT_EQ(out.Status, 0) << out.Err;
        EXPECT_EQ(out.Out.substr(0, std::string(output.starts).size()), output.starts);
        EXPECT_EQ(fs::read_symlink("/dev/stdout"), before);

        // A device name mistyped is an error, not a new file among the devices.
        const RunResult typo = folder.Run({"--headless", "--ticks", "3", output.option, missing});
        EXPECT_EQ(typo.Status, 1) << typo.Err;
        EXPECT_NE(typo.Err.find("no such device"), std::string::npos) << typo.Err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
        for (const auto& entry : fs::directory_iterator("/dev"))
            EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
    }
}

TEST(CliHostile, AnOutputThatCannotBeOpenedGivesTheSameStatusWhicheverItIs) {
    const GameFolder folder(kLevel);
    for (const Output& output : kOutputs) {
        SCOPED_TRACE(output.option);
        // Root may create files in any folder of a disk; nobody may in /proc.
        const std::string name = "/proc/self/status";
        const RunResult r = folder.Run({"--headless", "--ticks", "2", output.option, name});
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find(name + ": cannot write the"), std::string::npos) << r.Err;
    }
}

} // namespace
} // namespace yr::app::test
