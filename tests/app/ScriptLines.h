#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"

namespace doorbeat::testing {

// The fields of one component in a dump line; empty when the dump has none of that type.
inline const nlohmann::json& DumpedComponent(const nlohmann::json& dump, const std::string& type) {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return dump.contains("components") && dump["components"].contains(type) ? dump["components"][type]
                                                                            : kEmpty;
}

// The output lines of a driver script, read in order; every read names the step it expects.
class ScriptLines {
  public:
    explicit ScriptLines(std::vector<nlohmann::json> lines) : lines_(std::move(lines)) {}

    const nlohmann::json& Next(const std::string& kind, const std::string& path = "") {
        // An object, so that reading a field of a line the run never printed adds no second failure.
        static const nlohmann::json kMissing = nlohmann::json::object();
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
        return DumpedComponent(Next("dump", path), type);
    }
    bool AtEnd() const { return next_ == lines_.size(); }

  private:
    std::vector<nlohmann::json> lines_;
    std::size_t next_ = 0;
};

// Runs the app on `arguments` (a headless script among them) and returns its output lines; a failed run
// fails the test with what the app said. Given a `workingFolder`, the app runs there (where a script's
// relative file names land) and the test's own working folder comes back afterwards.
inline std::vector<nlohmann::json> RunScriptLines(const std::vector<std::string>& arguments,
                                                  const std::filesystem::path& workingFolder = {}) {
    std::string error;
    auto options = ParseArguments(arguments, error);
    EXPECT_TRUE(options) << error;
    std::vector<nlohmann::json> lines;
    if (!options) return lines;
    const std::filesystem::path before = std::filesystem::current_path();
    if (!workingFolder.empty()) std::filesystem::current_path(workingFolder);
    std::ostringstream out, err;
    EXPECT_EQ(RunApp(*options, out, err), 0) << err.str();
    std::filesystem::current_path(before);
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace doorbeat::testing
