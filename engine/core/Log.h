#pragma once
// The engine's log: levelled lines to standard error, or to a sink that a test installs.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { debug, info, warning, error };

std::string_view logLevelName(LogLevel level);

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);
    static void debug(std::string_view message) { write(LogLevel::debug, message); }
    static void info(std::string_view message) { write(LogLevel::info, message); }
    static void warning(std::string_view message) { write(LogLevel::warning, message); }
    static void error(std::string_view message) { write(LogLevel::error, message); }

    // Standard-error lines start with this name ("moltrip warning: ..."); none by default.
    static void setProgramName(std::string name);
    // Lines below this level are dropped. The default is info.
    static void setMinimumLevel(LogLevel level);
    // Replaces the standard-error writer; an empty sink restores it. Returns the previous sink.
    static Sink setSink(Sink sink);
};

// Collects every line written while it lives; tests use it to read what was logged.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    bool contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }
    int count(std::string_view needle) const;

  private:
    std::string text_;
    Log::Sink previous_;
};

}  // namespace engine
