// The key-value store's file: whatever is on disk must either load or be set aside, never crash.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/data/Prefs.h"

namespace {

// The run's scratch folder, removed when the run ends.
struct ScratchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("doorbeat-fuzz-prefs-" + std::to_string(getpid()));
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    static const ScratchFolder scratch;
    const std::filesystem::path& dir = scratch.path;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / plat::Prefs::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    plat::Prefs& prefs = plat::Prefs::Get();
    prefs.Open(dir);
    for (const auto& [key, value] : prefs.All()) {
        (void)prefs.GetString(key);
        (void)prefs.GetInt(key);
    }
    return 0;
}
