#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"

namespace doorbeat::testing {

// The output lines of a driver script, read in order; every read names the step it expects.
class ScriptLines {
  public:
    explicit ScriptLines(std::vector<nlohmann::json> lines) : lines_(std::move(lines)) {}

    const nlohmann::json& Next(const std::string& kind, const std::string& path = "") {
        static const nlohmann::json kMissing;
        if (next_ >= lines_.size()) {
            ADD_FAILURE() << "the run ended before " << kind << " " << path;
            return kMissing;
        }
        const nlohmann::json& line = lines_[next_++];
        if (!line.contains(kind) || (!path.empty() && line[kind] != path)) {
            ADD_FAILURE() << "line " << next_ << " is " << line.dump().substr(0, 200) << ", expected " << kind
                          << " " << path;
        }
        return line;
    }
    std::string Scene() { return Next("scene").value("scene", ""); }
    bool Exists(const std::string& path) { return Next("exists", path).value("found", false); }
    const nlohmann::json& Component(const std::string& path, const std::string& type) {
        static const nlohmann::json kEmpty = nlohmann::json::object();
        const nlohmann::json& line = Next("dump", path);
        return line.contains("components") && line["components"].contains(type) ? line["components"][type]
                                                                                : kEmpty;
    }
    bool AtEnd() const { return next_ == lines_.size(); }

  private:
    std::vector<nlohmann::json> lines_;
    std::size_t next_ = 0;
};

// Runs the app on `arguments` (a headless script among them) and returns its output lines; a failed run
// fails the test with what the app said.
inline std::vector<nlohmann::json> RunScriptLines(const std::vector<std::string>& arguments) {
    std::string error;
    auto options = ParseArguments(arguments, error);
    EXPECT_TRUE(options) << error;
    std::vector<nlohmann::json> lines;
    if (!options) return lines;
    std::ostringstream out, err;
    EXPECT_EQ(RunApp(*options, out, err), 0) << err.str();
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace doorbeat::testing
