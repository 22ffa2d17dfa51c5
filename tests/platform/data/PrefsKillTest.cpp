#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/core/Log.h"
#include "platform/data/FileUtil.h"
#include "platform/data/Prefs.h"
#include "support/ScratchDir.h"

namespace plat {
namespace {

// The number of the last write the store holds, or -1 when it matches no state of the sequence.
// Writes are numbered: write 2i sets n = i, write 2i+1 then sets s = "i".
int StoredWrite(Prefs& prefs) {
    int n = prefs.GetInt("n", -1);
    std::string s = prefs.GetString("s");
    if (s == std::to_string(n)) return 2 * n + 1;
    if (s == std::to_string(n - 1)) return 2 * n;
    return -1;
}

// Goes on with the sequence from what the store holds, reporting each finished write's number on
// `progress`, until killed.
[[noreturn]] void WriteForever(const std::filesystem::path& dir, int progress) {
    Log::SetStderrEnabled(false);
    Prefs prefs;
    prefs.Open(dir);
    for (int write = StoredWrite(prefs) + 1;; ++write) {
        const int i = write / 2;
        bool saved = write % 2 == 0 ? prefs.SetInt("n", i) : prefs.SetString("s", std::to_string(i));
        if (!saved || ::write(progress, &write, sizeof write) != sizeof write) ::_exit(1);
    }
}

TEST(PrefsKillTest, KilledAtAnyMomentLeavesTheLastOrTheOneBeforeLastWrite) {
    Log::SetStderrEnabled(false);
    testing::ScratchDir dir;
    {
        Prefs prefs;
        prefs.Open(dir.Path());
        ASSERT_TRUE(prefs.SetInt("n", 0));
        ASSERT_TRUE(prefs.SetString("s", "0"));
    }
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> delayMicros(0, 1500);
    int lastReported = 1;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteForever(dir.Path(), fds[1]);
        }
        ::close(fds[1]);
        // Wait for one finished write so every round makes progress, then kill at a random moment.
        int reported = 0;
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        lastReported = reported;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed on its own";
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            lastReported = reported;
        }
        ::close(fds[0]);

        LogCapture log;
        Prefs prefs;
        prefs.Open(dir.Path());
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        int stored = StoredWrite(prefs);
        ASSERT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "stored write " << stored << ", last reported " << lastReported;
    }
    Log::SetStderrEnabled(true);
}

// Two writers of one store (a copy of the game that took no lock) each write through a temporary file
// of their own: every save of both works and the store is always one of them, never empty or broken.
TEST(PrefsKillTest, TwoWritersOfOneStoreNeverFailOrLeaveItBroken) {
    Log::SetStderrEnabled(false);
    testing::ScratchDir dir;
    constexpr int kSaves = 400;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            Prefs prefs;
            prefs.Open(dir.Path());
            for (int save = 0; save < kSaves; ++save) {
                if (!prefs.SetInt("writer" + std::to_string(w), save)) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    // Meanwhile the store, read as a third copy would read it at its start, is whole at every moment.
    int reads = 0;
    for (int exited = 0; exited < 2;) {
        std::string error;
        if (auto text = ReadFileBytes(dir / "prefs.json", error)) {
            ++reads;
            EXPECT_TRUE(nlohmann::json::accept(*text)) << "read " << reads << ": '" << *text << "'";
        }
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                writer = 0;
                ++exited;
            }
        }
    }
    EXPECT_GT(reads, 0);
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace plat
