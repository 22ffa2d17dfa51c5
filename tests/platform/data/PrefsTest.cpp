/*
 * Exercises a store of texts and integers kept in prefs.json inside a folder, and checks what
 * reaches the disk, what stays in memory and what is logged. Several tests write through one Prefs
 * and read through another opened on the same folder, so the values must have come from the file.
 * The failure tests damage or block prefs.json and then compare the copies set aside, the captured
 * log and the reports given to handlers. A last test leaves the store alone and checks how
 * environment variables choose the default folder.
 */
#include "platform/data/Prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "support/ScratchDir.h"

namespace plat {
namespace {

using testing::ReadAll;
using testing::ScratchDir;

// Looks at the folder's direct entries only. Their order is unspecified, so a test that reads a
// copy's content first asserts that there is exactly one.
std::vector<std::filesystem::path> BrokenCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
        if (item.path().filename().string().starts_with("prefs.json.broken-")) found.push_back(item.path());
    }
    return found;
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override { Log::SetStderrEnabled(true); }

    ScratchDir dir_;
    LogCapture log_;
};

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirTypes) {
    {
        Prefs prefs;
        prefs.Open(dir_.Path());
        EXPECT_TRUE(prefs.SetString("language", "中文"));
        EXPECT_TRUE(prefs.SetInt("level", 7));
        EXPECT_TRUE(prefs.SetInt("lowest", INT_MIN));
        // A text made of digits must come back as text: GetInt on it gives the default -1 further
        // down, not 42.
        EXPECT_TRUE(prefs.SetString("digits", "42"));
        EXPECT_TRUE(prefs.SetString("", "empty key"));
        EXPECT_TRUE(prefs.SetInt("level", 8));  // overwrite
    }
    Prefs prefs;
    prefs.Open(dir_.Path());
    EXPECT_EQ(prefs.GetString("language"), "中文");
    EXPECT_EQ(prefs.GetInt("level"), 8);
    EXPECT_EQ(prefs.GetInt("lowest"), INT_MIN);
    EXPECT_EQ(prefs.GetString(""), "empty key");
    // The other type reads as the default.
    EXPECT_EQ(prefs.GetInt("digits", -1), -1);
    EXPECT_EQ(prefs.GetString("level", "def"), "def");
    EXPECT_EQ(prefs.GetInt("absent", 5), 5);
    EXPECT_EQ(prefs.GetString("absent", "fallback"), "fallback");
    EXPECT_TRUE(prefs.HasKey("digits"));
    EXPECT_FALSE(prefs.HasKey("absent"));

    // Entries come sorted by key. The writes above touched five keys, as level was set twice:
    // digits lands at index 1, language at 2, level at 3 and lowest at 4.
    auto all = prefs.All();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].first, "");
    EXPECT_EQ(all[1], (std::pair<std::string, nlohmann::json>{"digits", "42"}));
    EXPECT_EQ(all[3], (std::pair<std::string, nlohmann::json>{"level", 8}));

    EXPECT_TRUE(prefs.DeleteKey("level"));
    EXPECT_TRUE(prefs.DeleteKey("never there"));
    prefs.Open(dir_.Path());
    EXPECT_FALSE(prefs.HasKey("level"));
    EXPECT_TRUE(prefs.HasKey("digits"));
    EXPECT_TRUE(prefs.DeleteAll());
    prefs.Open(dir_.Path());
    EXPECT_TRUE(prefs.All().empty());
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsTest, OpenCreatesTheFolderAndIgnoresAnUnfinishedSave) {
    const std::filesystem::path dir = dir_ / "nested/data";
    Prefs prefs;
    prefs.Open(dir);
    EXPECT_TRUE(prefs.All().empty());
    ASSERT_TRUE(prefs.SetInt("coins", 3));
    EXPECT_EQ(nlohmann::json::parse(ReadAll(dir / "prefs.json")), nlohmann::json({{"coins", 3}}));

    // Saves killed halfway, under an older version's name and of a process that has ended; the one of a
    // running process may be in the middle of its save and stays.
    dir_.Write("nested/data/prefs.json.tmp", "{\"coins\": 9");
    // The number after tmp- is a process id. 999999999 lies above the Linux limit of 4194304, so
    // no process can have it and the leftover is removed.
    dir_.Write("nested/data/prefs.json.tmp-999999999-3", "{\"coins\": 8");
    // The parent of the test process plays another program in mid-save: it is alive while the test
    // runs, and its id differs from the test's own.
    const std::string running = "prefs.json.tmp-" + std::to_string(::getppid()) + "-1";
    dir_.Write("nested/data/" + running, "{\"coins\": 7");
    prefs.Open(dir);
    // The leftovers hold 9, 8 and 7, so reading 3 shows that none of them was taken for the store.
    EXPECT_EQ(prefs.GetInt("coins"), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp-999999999-3"));
    EXPECT_TRUE(std::filesystem::exists(dir / running));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsTest, UnreadableStoreIsKeptAsideAndTheRunStartsFromDefaults) {
    // 1e999 is well-formed JSON but larger than a double can hold, so it fails at conversion
    // rather than at syntax, and costs the whole file like the others.
    const std::pair<const char*, const char*> cases[] = {
        {"broken JSON", "{\"coins\": 3,,}"}, {"truncated", "{\"coins\": 3, \"name\": \"ab"},   {"empty", ""},
        {"not an object", "[1, 2]"},         {"number beyond any type", "{\"coins\": 1e999}"},
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        // The cases share one folder and one log, so copies and lines left by the previous case
        // must go, or the counts of one below would be off.
        for (const auto& broken : BrokenCopies(dir_.Path())) std::filesystem::remove(broken);
        log_.Clear();
        const std::filesystem::path file = dir_.Write("prefs.json", content);

        Prefs prefs;
        prefs.Open(dir_.Path());
        EXPECT_EQ(prefs.GetInt("coins", -1), -1);
        EXPECT_TRUE(prefs.All().empty());

        std::vector<std::filesystem::path> aside = BrokenCopies(dir_.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), content);
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_EQ(log_.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log_.ContainsText(file.string()));
        EXPECT_TRUE(log_.ContainsText(aside[0].string()));

        // The run goes on and saves a fresh store.
        EXPECT_TRUE(prefs.SetInt("coins", 1));
        Prefs reopened;
        reopened.Open(dir_.Path());
        EXPECT_EQ(reopened.GetInt("coins"), 1);
        EXPECT_EQ(BrokenCopies(dir_.Path()).size(), 1u);
    }
}

// One value the store cannot hold costs that key alone: every other key loads, the key reads as its
// default, the file as it was is kept aside and the player is told.
TEST_F(PrefsTest, AValueTheStoreCannotHoldFallsBackForItsKeyAloneAndTheFileIsKeptAside) {
    // These are valid JSON values, so the file parses and just PhotoProgress is refused.
    // 4294967296 is 2 to the power 32: cut down to 32 bits it would become 0 and pass for a real
    // value, where the test wants the default 7.
    const std::pair<const char*, const char*> cases[] = {
        {"fraction", "0.5"},
        {"null", "null"},
        {"boolean", "true"},
        {"huge", "1e30"},
        {"list", "[]"},
        {"object", "{}"},
        {"out of int range", "4294967296"},
    };
    for (const auto& [label, odd] : cases) {
        SCOPED_TRACE(label);
        for (const auto& broken : BrokenCopies(dir_.Path())) std::filesystem::remove(broken);
        log_.Clear();
        const std::string content = std::string("{\"Photos\": 3, \"FirstTime\": 0, \"UnlockLevel\": 4, ") +
                                    "\"PhotoProgress\": " + odd + ", \"lang\": \"en\"}";
        dir_.Write("prefs.json", content);

        Prefs prefs;
        std::vector<std::pair<Prefs::OpenProblem, std::string>> told;
        prefs.Open(dir_.Path());
        // The problem is found during Open, before there is a handler. It has to be kept until one
        // is set, or a caller that registers late would miss it.
        prefs.SetOpenProblemHandler([&](Prefs::OpenProblem problem, const std::string& reason) {
            told.emplace_back(problem, reason);
        });
        EXPECT_EQ(prefs.GetInt("Photos"), 3);
        EXPECT_EQ(prefs.GetInt("FirstTime", 1), 0);
        EXPECT_EQ(prefs.GetInt("UnlockLevel"), 4);
        EXPECT_EQ(prefs.GetString("lang"), "en");
        EXPECT_EQ(prefs.GetInt("PhotoProgress", 7), 7);
        EXPECT_FALSE(prefs.HasKey("PhotoProgress"));

        const std::vector<std::filesystem::path> aside = BrokenCopies(dir_.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), content);
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_EQ(log_.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log_.ContainsText("\"PhotoProgress\" is neither a text nor an integer"));
        EXPECT_TRUE(log_.ContainsText(aside[0].string()));
        ASSERT_EQ(told.size(), 1u) << "told at once to a handler set after the store opened";
        EXPECT_EQ(told[0].first, Prefs::OpenProblem::SetAside);

        EXPECT_TRUE(prefs.SetInt("coins", 1));
        Prefs reopened;
        reopened.Open(dir_.Path());
        EXPECT_EQ(reopened.GetInt("Photos"), 3);
        EXPECT_EQ(reopened.GetInt("coins"), 1);
    }
}

// A store the game may not read is not broken: it stays where it is, untouched, and this run saves
// nothing over it.
TEST_F(PrefsTest, AStoreThatCannotBeReadIsNeitherSetAsideNorOverwritten) {
    std::vector<std::pair<Prefs::OpenProblem, std::string>> told;
    auto expectLeftAlone = [&](const std::filesystem::path& file) {
        Prefs prefs;
        prefs.SetOpenProblemHandler([&](Prefs::OpenProblem problem, const std::string& reason) {
            told.emplace_back(problem, reason);
        });
        prefs.Open(dir_.Path());
        EXPECT_TRUE(prefs.All().empty());
        // False means that the value did not reach the disk. It is still applied in memory, so the
        // run can go on with it.
        EXPECT_FALSE(prefs.SetInt("Photos", 0));
        EXPECT_EQ(prefs.GetInt("Photos", -1), 0) << "kept in memory";
        EXPECT_TRUE(BrokenCopies(dir_.Path()).empty());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, Prefs::OpenProblem::Unreadable);
        EXPECT_TRUE(log_.ContainsText("The prefs store " + file.string() + " cannot be read ("));
        EXPECT_TRUE(log_.ContainsText("saves nothing over it until it can be read"));
    };
    // A folder in the store's place cannot be read even by root.
    dir_.Write("prefs.json/inside", "x");
    expectLeftAlone(dir_ / "prefs.json");
    EXPECT_EQ(ReadAll(dir_ / "prefs.json/inside"), "x");
    std::filesystem::remove_all(dir_ / "prefs.json");
    if (::geteuid() != 0) {  // permissions do not stop root
        told.clear();
        const std::filesystem::path file = dir_.Write("prefs.json", "{\"Photos\": 5}");
        std::filesystem::permissions(file, std::filesystem::perms::none);
        expectLeftAlone(file);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadAll(file), "{\"Photos\": 5}");
    }
}

TEST_F(PrefsTest, RefusesTextThatIsNotUtf8) {
    Prefs prefs;
    prefs.Open(dir_.Path());
    // The byte 0xFF occurs nowhere in UTF-8, and 0xC3 opens a two-byte sequence that the key in
    // the next call leaves unfinished. Values and keys are both checked, and a refused value is
    // not kept in memory either.
    EXPECT_FALSE(prefs.SetString("name", "bad \xff byte"));
    EXPECT_FALSE(prefs.SetInt("key \xc3", 1));
    EXPECT_FALSE(prefs.HasKey("name"));
    EXPECT_EQ(log_.Lines().size(), 2u);
    EXPECT_TRUE(prefs.SetString("name", "good"));
}

TEST_F(PrefsTest, FailedSavesAreReportedOncePerFailureAndKeptInMemory) {
    Prefs prefs;
    std::vector<std::string> told;
    prefs.SetSaveFailureHandler([&](const std::string& reason) { told.push_back(reason); });
    prefs.Open(dir_.Path());
    ASSERT_TRUE(prefs.SetInt("coins", 1));
    auto errors = [&] {
        int count = 0;
        for (const LogLine& line : log_.Lines()) count += line.level == LogLevel::Error ? 1 : 0;
        return count;
    };
    // A folder in the store's place makes every save fail, even for root.
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE(failure);
        std::filesystem::remove(dir_ / "prefs.json");
        dir_.Write("prefs.json/blocker", "");
        // Three calls fail in a row yet make one report. In the second round coins is already 2
        // and the call still returns false: the result tells whether the store was saved, not
        // whether the value changed.
        EXPECT_FALSE(prefs.SetInt("coins", 2));
        EXPECT_FALSE(prefs.SetString("name", "x"));
        EXPECT_FALSE(prefs.DeleteKey("name"));
        EXPECT_EQ(prefs.GetInt("coins"), 2);
        EXPECT_EQ(errors(), failure) << "one line per failure, not per save";
        EXPECT_EQ(told.size(), std::size_t(failure));
        EXPECT_TRUE(log_.ContainsText("Cannot save the prefs store " + (dir_ / "prefs.json").string()));
        std::filesystem::remove_all(dir_ / "prefs.json");
        // A save that works ends the failure, so the next failing one is reported anew. It also
        // writes what was changed in the meantime, which is how coins reaches the file as 2.
        EXPECT_TRUE(prefs.SetInt("other", 0));
        EXPECT_TRUE(log_.Contains(LogLevel::Info,
                                  "The prefs store " + (dir_ / "prefs.json").string() + " is saved again"));
    }
    EXPECT_NE(told[0], "");
    Prefs reopened;
    reopened.Open(dir_.Path());
    EXPECT_EQ(reopened.GetInt("coins"), 2);
}

TEST_F(PrefsTest, InMemoryNeverTouchesDisk) {
    Prefs prefs;
    prefs.Open(dir_.Path());
    ASSERT_TRUE(prefs.SetInt("coins", 1));
    const std::string before = ReadAll(dir_ / "prefs.json");
    // Switching drops the loaded values and clears the file path. Later sets and deletions return
    // true without a file, and the prefs.json left behind keeps its bytes.
    prefs.InMemory();
    EXPECT_FALSE(prefs.HasKey("coins"));
    EXPECT_TRUE(prefs.SetInt("coins", 2));
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_TRUE(prefs.File().empty());
    EXPECT_EQ(ReadAll(dir_ / "prefs.json"), before);
}

TEST(PrefsDirTest, DefaultDirFollowsTheEnvironment) {
    auto restore = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    const char* names[] = {"DOORBEAT_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // getenv returns a pointer into the environment that a later setenv may invalidate, so the
        // value is copied; nullopt marks a variable that was unset and must be unset again.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }

    // The checks climb in priority: HOME gives the fallback, an absolute XDG_DATA_HOME beats it,
    // and DOORBEAT_DATA_DIR beats both and is used as it stands, without a doorbeat folder added.
    setenv("HOME", "/home/player", 1);
    unsetenv("DOORBEAT_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::DefaultDir(), "/home/player/.local/share/doorbeat");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Prefs::DefaultDir(), "/home/player/.local/share/doorbeat");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(Prefs::DefaultDir(), "/xdg/doorbeat");
    setenv("DOORBEAT_DATA_DIR", "/saves", 1);
    EXPECT_EQ(Prefs::DefaultDir(), "/saves");

    // EXPECT_EQ does not leave the test on failure, so this restore runs either way and later
    // tests see the old environment.
    for (size_t i = 0; i < saved.size(); ++i) restore(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}

}  // namespace
}  // namespace plat
