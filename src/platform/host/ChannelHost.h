#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

// One argument of a host call: the channel service takes integers and texts.
using HostArg = std::variant<int, std::string>;

// The host activity's channel service: methods reached by name. The game asks through the installed
// host; the host reports finished rewarded videos back through the listener the game installs.
class ChannelHost {
  public:
    virtual ~ChannelHost() = default;

    virtual std::string CallString(std::string_view method) = 0;
    virtual bool CallBool(std::string_view method) = 0;
    virtual int CallInt(std::string_view method) = 0;
    virtual void Call(std::string_view method, std::vector<HostArg> args = {}) = 0;

    // Whether the game may offer to quit: a page in a browser cannot close itself.
    virtual bool CanExit() const { return true; }

    // The game's receiver of finished rewarded videos; replaces any earlier one.
    void SetRewardListener(std::function<void()> onRewardSuccess) {
        rewardListener_ = std::move(onRewardSuccess);
    }
    // Host side: a rewarded video played to its end.
    void ReportRewardSuccess();

    // The process-wide host. Until one is installed, a desktop host with its default settings serves.
    static ChannelHost& Get();
    static void Install(std::shared_ptr<ChannelHost> host);

  private:
    std::function<void()> rewardListener_;
};

// A readable form of a call for logs and test messages: method(arg, "text").
std::string DescribeHostCall(std::string_view method, const std::vector<HostArg>& args);

}  // namespace plat
