#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The process-wide log. Lines go to every attached sink; stderr is attached until a caller detaches it.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
    // Lines below this level are not written to stderr (sinks still see every line).
    static void SetStderrLevel(LogLevel level);
};

// Collects every line logged while it lives; tests and the automation driver read it.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<LogLine> Take();
    bool Contains(LogLevel level, std::string_view text) const;
    bool ContainsText(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

  private:
    int sinkId_;
    std::vector<LogLine> lines_;
};

}  // namespace plat
