/*
 * Sends each log line to stderr, if that is enabled and the level reaches the threshold, and then
 * to the attached sinks in the order they were added. The sinks and the stderr settings live in
 * one function-local static that is made on first use, so logging also works while other globals
 * are still being set up. LogCapture is itself a sink: it is attached for exactly as long as it
 * lives.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrLevel = LogLevel::Info;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.stderrEnabled && level >= state.stderrLevel) {
        // The view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    for (const SinkEntry& entry : state.sinks) entry.sink(level, text);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
                sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void Log::SetStderrLevel(LogLevel level) {
    State().stderrLevel = level;
}

LogCapture::LogCapture()
    : sinkId_(Log::AddSink([this](LogLevel level, std::string_view text) {
          // Copied, because the view may point into a temporary of the logging call.
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    // The sink holds `this`, so it has to go before the object does.
    Log::RemoveSink(sinkId_);
}

std::vector<LogLine> LogCapture::Take() {
    std::vector<LogLine> out;
    out.swap(lines_);
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

bool LogCapture::ContainsText(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace plat
