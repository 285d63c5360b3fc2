#include "platform/FileBytes.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace yr {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ReadFileBytes, ReadsWholeFilesUpToTheLimitAndSaysWhatStoppedIt) {
    const test::ScopedLevelDir dir;
    dir.WriteText("seven", "1234567");
    dir.WriteText("empty", "");
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    struct Case {
        const char* path;
        std::size_t limit;
        bool opened;
        int error;
        std::string bytes;
    };
    const Case cases[] = {
        {"seven", 100, true, 0, "1234567"},
        {"seven", 7, true, 0, "1234567"},
        {"seven", 3, true, 0, "123"},
        {"seven", 0, true, 0, ""},
        {"empty", 100, true, 0, ""},
        {"missing", 100, false, ENOENT, ""},
        {"folder", 100, true, EISDIR, ""},
        // Nobody writes to the pipe: it reads as empty at once instead of waiting for a writer.
        {"pipe", 100, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " up to " + std::to_string(c.limit));
        const TFileRead read = ReadFileBytes(c.path, c.limit);
        EXPECT_EQ(read.Opened, c.opened);
        EXPECT_EQ(read.Error, c.error);
        EXPECT_EQ(read.Ok(), c.opened && c.error == 0);
        EXPECT_EQ(read.Bytes, Bytes(c.bytes));
    }
    // With no limit, a file longer than one read of the buffer arrives whole.
    const std::string big(200'000, 'x');
    dir.WriteText("big", big + "end");
    EXPECT_EQ(ReadFileBytes("big").Bytes, Bytes(big + "end"));
}

TEST(WriteFileBytes, ReplacesTheFileAndReportsEveryFailure) {
    const test::ScopedLevelDir dir;
    dir.WriteText("old", "a much longer text than what replaces it");
    const TFileWrite replaced = WriteFileBytes("old", Bytes("short"));
    EXPECT_TRUE(replaced.Ok());
    EXPECT_EQ(ReadFileBytes("old").Bytes, Bytes("short"));

    const TFileWrite made = WriteFileBytes("new", Bytes(""));
    EXPECT_TRUE(made.Ok());
    EXPECT_TRUE(ReadFileBytes("new").Ok());

    const TFileWrite noFolder = WriteFileBytes("no/such/folder", Bytes("x"));
    EXPECT_FALSE(noFolder.Created);
    EXPECT_EQ(noFolder.Error, ENOENT);
    EXPECT_FALSE(noFolder.Ok());

    // A device that takes no byte: the file opens, and the failed write is not reported as done.
    const TFileWrite full = WriteFileBytes("/dev/full", Bytes("x"));
    EXPECT_TRUE(full.Created);
    EXPECT_EQ(full.Error, ENOSPC);
    EXPECT_FALSE(full.Ok());
}

} // namespace
} // namespace yr
