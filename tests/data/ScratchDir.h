/*
 * Gives each test its own folder on disk, named after the running test and the process ID. The
 * constructor builds that path, wipes leftovers and creates the folder; Write and operator/ then
 * work below it, and the destructor removes it. The object must be made while a test is running,
 * since the name comes from the current test.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace plat::testing {

// A fresh folder per test under $DOORBEAT_TEST_TMP (set by ctest), else under a new mkdtemp folder.
class ScratchDir {
  public:
    ScratchDir() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        // Value-parameterised tests have '/' in their names, which would nest folders:
        // "Tables/BrokenTableTest" becomes "Tables_BrokenTableTest".
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = Base() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

    // Writes `content` to the relative path, creating its folders.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const {
        std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the content is flushed
        // before the path is returned.
        std::ofstream(file, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        return file;
    }

  private:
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

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace plat::testing
