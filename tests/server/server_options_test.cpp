// yulerunner-server's command line: what it takes, what it refuses, and a database URL's secrets
// kept out of the log.
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

namespace yr::server {
namespace {

using TArgs = std::vector<std::string>;

TEST(ServerOptions, TheServersOptionsWithTheirDefaults) {
    const TServerCommand parsed =
        ParseServerCommandLine({"--listen", "127.0.0.1:8080", "--db", "board.db", "--data", "build/app"});
    ASSERT_TRUE(std::holds_alternative<TServerOptions>(parsed));
    const TServerOptions& o = std::get<TServerOptions>(parsed);
    EXPECT_EQ(o.Host, "127.0.0.1");
    EXPECT_EQ(o.Port, 8080);
    EXPECT_EQ(o.Db, "board.db");
    EXPECT_EQ(o.DataDir, "build/app");
    EXPECT_EQ(o.SiteDir, "");
    EXPECT_GE(o.Workers, 1);
    EXPECT_EQ(o.VerifyCpuSeconds, 30);
    EXPECT_EQ(o.SubmitPerMinute, 6);
    EXPECT_EQ(o.ReadPerSecond, 50);

    const TServerOptions all = std::get<TServerOptions>(ParseServerCommandLine(
        {"--listen", "[::1]:9", "--db", "postgresql://u:p@h/db", "--data", "d", "--site", "s", "--workers", "3",
         "--verify-cpu-seconds", "2", "--submit-rate", "600", "--read-rate", "2.5", "--http-threads", "128"}));
    EXPECT_EQ(all.Host, "::1");
    EXPECT_EQ(all.Port, 9);
    EXPECT_EQ(all.SiteDir, "s");
    EXPECT_EQ(all.Workers, 3);
    EXPECT_EQ(all.VerifyCpuSeconds, 2);
    EXPECT_EQ(all.SubmitPerMinute, 600);
    EXPECT_EQ(all.ReadPerSecond, 2.5);
    EXPECT_EQ(all.HttpThreads, 128);

    EXPECT_TRUE(std::holds_alternative<THelpRequest>(ParseServerCommandLine({"--help"})));
    const TServerCommand child =
        ParseServerCommandLine({"--verify-one", "--data", "d", "--level", "d/Map.map", "--level-hash",
                                "0123456789abcdef", "--verify-cpu-seconds", "5"});
    ASSERT_TRUE(std::holds_alternative<TVerifyOneOptions>(child));
    EXPECT_EQ(std::get<TVerifyOneOptions>(child).LevelFile, "d/Map.map");
    EXPECT_EQ(std::get<TVerifyOneOptions>(child).CpuSeconds, 5);
}

TEST(ServerOptions, BadCommandLinesSayWhatIsWrong) {
    const TArgs base{"--listen", "127.0.0.1:8080", "--db", "b.db", "--data", "d"};
    const auto plus = [&](TArgs more) {
        TArgs args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const struct {
        TArgs args;
        const char* says;
    } cases[] = {
        {{}, "--listen"},
        {{"--db", "b.db", "--data", "d"}, "--listen"},
        {{"--listen", "127.0.0.1:8080", "--data", "d"}, "--db"},
        {{"--listen", "127.0.0.1:8080", "--db", "b.db"}, "--data"},
        {{"--listen", "127.0.0.1"}, "HOST:PORT"},
        {{"--listen", ":8080"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:0"}, "from 1 to 65535"},
        {{"--listen", "127.0.0.1:65536"}, "from 1 to 65535"},
        {{"--listen", "127.0.0.1:80x"}, "from 1 to 65535"},
        {plus({"--workers", "0"}), "--workers"},
        {plus({"--workers"}), "needs a value"},
        {plus({"--verify-cpu-seconds", "-1"}), "--verify-cpu-seconds"},
        {plus({"--submit-rate", "0"}), "positive"},
        {plus({"--read-rate", "nan"}), "positive"},
        {plus({"--read-rate", "inf"}), "positive"},
        {plus({"--frobnicate", "1"}), "unknown option"},
        {plus({"--frobnicate"}), "unknown option"},
        {plus({"--level", "x"}), "unknown option"},
        {plus({"extra"}), "unexpected argument"},
        {{"--verify-one", "--data", "d"}, "--level"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        try {
            (void)ParseServerCommandLine(c.args);
            ADD_FAILURE() << "taken";
        } catch (const EUsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(ServerOptions, ADatabaseIsLoggedWithoutItsSecrets) {
    const struct {
        const char* db;
        const char* shown;
    } cases[] = {
        {"board.db", "board.db"},
        {"/var/lib/yr/board.db", "/var/lib/yr/board.db"},
        {"postgresql://localhost/board", "postgresql://localhost/board"},
        {"postgresql://holly:s3cret@db.example:5432/board", "postgresql://db.example:5432/board"},
        {"postgres://holly:p@ss@word@db/board?sslmode=require&password=s3cret", "postgres://db/board"},
        {"postgresql://holly:s3cret@db", "postgresql://db"},
        {"postgresql:///board?password=s3cret", "postgresql:///board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        const std::string shown = DatabaseForLog(c.db);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(shown.find("s3cret"), std::string::npos);
    }
}

} // namespace
} // namespace yr::server
