/*
 * Stands in for a host in tests: each call is appended to one list in the order made, and queries
 * are then answered from a map per result type. A query is recorded even when no answer was set
 * for it.
 */
#include "platform/host/TestHost.h"

#include <algorithm>

namespace plat {
namespace {
template <class Map>
typename Map::mapped_type AnswerOf(const Map& answers, std::string_view method) {
    // The maps compare with std::less<>, so a string_view is looked up without building a
    // std::string.
    auto it = answers.find(method);
    return it == answers.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

std::string TestHost::CallString(std::string_view method) {
    calls_.push_back({std::string(method), {}});
    return AnswerOf(strings_, method);
}

bool TestHost::CallBool(std::string_view method) {
    calls_.push_back({std::string(method), {}});
    return AnswerOf(bools_, method);
}

int TestHost::CallInt(std::string_view method) {
    calls_.push_back({std::string(method), {}});
    return AnswerOf(ints_, method);
}

void TestHost::Call(std::string_view method, std::vector<HostArg> args) {
    calls_.push_back({std::string(method), std::move(args)});
}

int TestHost::CountOf(std::string_view method) const {
    // Only the name is compared; calls with different arguments count together.
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

}  // namespace plat
