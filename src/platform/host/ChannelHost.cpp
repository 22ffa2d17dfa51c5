/*
 * Keeps one shared host for the process, made on first use, and passes finished rewarded videos to
 * the game's listener. After a null is installed, the next Get creates a new desktop host.
 */
#include "platform/host/ChannelHost.h"

#include "platform/host/DesktopHost.h"

namespace plat {
namespace {
std::shared_ptr<ChannelHost>& Installed() {
    static std::shared_ptr<ChannelHost> host;
    return host;
}
}  // namespace

void ChannelHost::ReportRewardSuccess() {
    // Copied first: the listener may install a new one while it runs.
    auto listener = rewardListener_;
    if (listener) listener();
}

// The reference lasts only while some owner keeps that host, so fetch it again after Install.
ChannelHost& ChannelHost::Get() {
    auto& host = Installed();
    if (!host) host = std::make_shared<DesktopHost>();
    return *host;
}

void ChannelHost::Install(std::shared_ptr<ChannelHost> host) {
    Installed() = std::move(host);
}

// Texts are quoted but not escaped: method "show" with 3 and "a" gives show(3, "a").
std::string DescribeHostCall(std::string_view method, const std::vector<HostArg>& args) {
    std::string text(method);
    text += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        if (const int* n = std::get_if<int>(&args[i])) {
            text += std::to_string(*n);
        } else {
            text += '"' + std::get<std::string>(args[i]) + '"';
        }
    }
    text += ')';
    return text;
}

}  // namespace plat
