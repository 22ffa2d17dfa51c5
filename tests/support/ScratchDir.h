#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/TestFiles.h"

namespace plat::testing {

// A fresh folder under $DOORBEAT_TEST_TMP (set by ctest), else under a new mkdtemp folder; removed with
// the object. By default it is named after the running test; a named one can serve a whole process.
class ScratchDir {
  public:
    ScratchDir() : ScratchDir(RunningTestName()) {}
    explicit ScratchDir(std::string name) {
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = Base() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

    // Writes `content` to the relative path, creating its folders.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const {
        return PutFile(path_, relative, content);
    }

  private:
    static std::string RunningTestName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
    }
    static std::filesystem::path Base() {
        const char* fromCtest = std::getenv("DOORBEAT_TEST_TMP");
        if (fromCtest != nullptr && *fromCtest != '\0') return fromCtest;
        static const std::filesystem::path made = [] {
            char pattern[] = "/tmp/doorbeat-test-XXXXXX";
            const char* dir = ::mkdtemp(pattern);
            return std::filesystem::path(dir != nullptr ? dir : "/tmp");
        }();
        return made;
    }

    std::filesystem::path path_;
};

}  // namespace plat::testing
