/*
 * Passes a file and a cleaned-up name to one installed function that can hand it to the player,
 * and logs an error when there is none or it refuses.
 */
#include "platform/data/FileOffer.h"

#include "platform/core/Log.h"

namespace plat {
namespace {

FileOffer::Offerer& Installed() {
    // Local to the function, so that it is constructed by its first use, even one from another
    // file's static initializer.
    static FileOffer::Offerer offerer;
    return offerer;
}

}  // namespace

void FileOffer::Install(Offerer offerer) {
    Installed() = std::move(offerer);
}

bool FileOffer::Available() {
    return static_cast<bool>(Installed());
}

bool FileOffer::Offer(const std::filesystem::path& file, const std::string& downloadName) {
    if (!Installed()) {
        Log::Error("FileOffer: nothing here can offer " + file.string() + " as a download");
        return false;
    }
    if (Installed()(file, DownloadName(file, downloadName))) return true;
    Log::Error("FileOffer: " + file.string() + " could not be offered as a download");
    return false;
}

std::string FileOffer::DownloadName(const std::filesystem::path& file, const std::string& name) {
    if (name.empty()) return file.filename().string();
    std::string safe = name;
    for (char& c : safe) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
        // control characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    const std::string extension = file.extension().string();
    // A file a.zip offered as "theme" becomes "theme.zip"; the comparison is case-sensitive.
    if (!extension.empty() && !safe.ends_with(extension)) safe += extension;
    return safe;
}

}  // namespace plat
