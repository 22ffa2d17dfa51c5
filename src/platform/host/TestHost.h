#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/host/ChannelHost.h"

namespace plat {

struct HostCall {
    std::string method;
    std::vector<HostArg> args;
    bool operator==(const HostCall&) const = default;
};

// Records every call and answers what the test set; an unset answer reads as "", false or 0.
class TestHost : public ChannelHost {
  public:
    std::string CallString(std::string_view method) override;
    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    void Call(std::string_view method, std::vector<HostArg> args = {}) override;

    void AnswerString(std::string method, std::string value) {
        strings_[std::move(method)] = std::move(value);
    }
    void AnswerBool(std::string method, bool value) { bools_[std::move(method)] = value; }
    void AnswerInt(std::string method, int value) { ints_[std::move(method)] = value; }

    const std::vector<HostCall>& Calls() const { return calls_; }
    // How many calls of this method were made.
    int CountOf(std::string_view method) const;
    void ClearCalls() { calls_.clear(); }

  private:
    std::vector<HostCall> calls_;
    std::map<std::string, std::string, std::less<>> strings_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace plat
