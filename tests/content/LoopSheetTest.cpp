// The loop sheet reader's level guard: a theme's loops sum on the stage, so each keeps 9 dB of
// headroom, while a sheet that declares it plays alone may go up to -1 dBFS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoopSheet.h"
#include "support/ScratchDir.h"

namespace {

struct LevelCase {
    const char* playsAlone;  // the sheet's field as written, or nothing
    double levelDb;
    const char* refusal;  // what the error names, or nothing when the sheet is read
};

constexpr LevelCase kLevels[] = {
    {nullptr, -9.0, nullptr}, {nullptr, -8.5, "level_db above -9"}, {"false", -8.5, "level_db above -9"},
    {"true", -1.0, nullptr},  {"true", -0.5, "level_db above -1"},
};

TEST(LoopSheet, LevelGuardKeepsHeadroomUnlessTheSheetPlaysAlone) {
    plat::testing::ScratchDir dir;
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(std::string("plays_alone ") + (c.playsAlone ? c.playsAlone : "absent") + ", level_db " +
                     std::to_string(c.levelDb));
        const auto file = dir / "Sheet.json";
        {
            std::ofstream out(file);
            out << R"({"variant": "Test", "tempo": 120, "bars": 1, "key": "C", "scale": "major", )";
            if (c.playsAlone) out << R"("plays_alone": )" << c.playsAlone << ", ";
            out << R"("roles": [{"name": "Lead", "sound": "Test/Lead", "level_db": )" << c.levelDb
                << R"(, "instrument": "pluck", "octave": 4, "notes": "1 - - -"}]})";
        }
        if (!c.refusal) {
            EXPECT_EQ(loopsynth::ReadLoopSheet(file).roles.at(0).levelDb, c.levelDb);
            continue;
        }
        try {
            loopsynth::ReadLoopSheet(file);
            ADD_FAILURE() << "the sheet was read";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
            EXPECT_NE(message.find("role \"Lead\""), std::string::npos) << message;
        }
    }
}

// A sheet's secret combos name roles of the sheet, two or more, each once; a fault names the combo and
// the key.
TEST(LoopSheet, CombosNameTwoOrMoreOfTheSheetsOwnRoles) {
    const struct {
        const char* roles;
        const char* refusal;  // nothing when the sheet is read
    } cases[] = {
        {R"(["Lead", "Kick"])", nullptr},
        {R"(["Lead", "Bass"])", "\"roles\": no role \"Bass\" in this sheet"},
        {R"(["Lead", "Kick", "Lead"])", "\"Lead\" is named twice"},
        {R"(["Lead"])", "two roles or more"},
    };
    plat::testing::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roles);
        const auto file = dir / "Sheet.json";
        {
            std::ofstream out(file);
            out << R"({"variant": "Test", "tempo": 120, "bars": 1, "key": "C", "scale": "major", "roles": [)"
                << R"({"name": "Lead", "sound": "./Lead", "instrument": "pluck", "notes": "1 - - -"},)"
                << R"({"name": "Kick", "sound": "./Kick", "instrument": "kick", "pattern": "x..."}],)"
                << R"("combos": [{"name": "mixer.combo.Test", "roles": )" << c.roles
                << R"(, "bonus": {"sound": "./Bonus", "instrument": "bell", "notes": "1 3 5 3"}}]})";
        }
        if (!c.refusal) {
            const loopsynth::LoopSheet sheet = loopsynth::ReadLoopSheet(file);
            ASSERT_EQ(sheet.combos.size(), 1u);
            EXPECT_EQ(sheet.combos[0].roles, (std::vector<std::string>{"Lead", "Kick"}));
            EXPECT_EQ(sheet.combos[0].bonus.OutputPath("Test"),
                      std::filesystem::path("Test/Sounds/Bonus.wav"));
            continue;
        }
        try {
            loopsynth::ReadLoopSheet(file);
            ADD_FAILURE() << "the sheet was read";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string() + ": combos[0]"), std::string::npos) << message;
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
        }
    }
}

}  // namespace
