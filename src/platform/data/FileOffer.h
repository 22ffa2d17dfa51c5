#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace plat {

// Handing one of the game's files to the player to keep outside the game: the browser saves it where
// the player's downloads go. Only a backend that can installs an offerer (on the desktop the files
// already sit in the player's own folders), so a game shows its download action only where one is.
class FileOffer {
  public:
    using Offerer = std::function<bool(const std::filesystem::path& file, const std::string& downloadName)>;

    static void Install(Offerer offerer);
    static bool Available();
    // Offers `file` under `downloadName` (made safe as a file name: no folder separators or control
    // characters); false, logged, when no offerer is installed or the file cannot be offered.
    static bool Offer(const std::filesystem::path& file, const std::string& downloadName);
    // The name a file is offered under: `name` with '/', '\' and control characters as '_', `file`'s
    // extension added when it lacks it, and `file`'s own name when `name` is empty.
    static std::string DownloadName(const std::filesystem::path& file, const std::string& name);
};

}  // namespace plat
