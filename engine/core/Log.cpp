/*
 * Filters log lines by level and hands the rest to one process-wide destination, either an
 * installed sink or standard error. The sink, minimum level and program name are shared state that
 * the setters change and write reads. LogCapture takes over the sink for its lifetime and then
 * puts the former one back, so overlapping captures must end in the reverse order of their
 * creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

// Built at first use, so logging from the initialiser of another static object finds it ready.
Log::Sink& sink() {
    static Log::Sink current;
    return current;
}

LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::info;
    return level;
}

std::string& programName() {
    static std::string name;
    return name;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    if (level < minimumLevel()) return;
    if (sink()) {
        sink()(level, message);
        return;
    }
    const std::string& name = programName();
    // The precision arguments bound both views, which need not end in a null character.
    std::fprintf(stderr, "%s%s%.*s: %.*s\n", name.c_str(), name.empty() ? "" : " ",
                 static_cast<int>(logLevelName(level).size()), logLevelName(level).data(),
                 static_cast<int>(message.size()), message.data());
}

void Log::setProgramName(std::string name) { programName() = std::move(name); }

void Log::setMinimumLevel(LogLevel level) { minimumLevel() = level; }

Log::Sink Log::setSink(Sink newSink) {
    Sink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = Log::setSink([this](LogLevel level, std::string_view message) {
        text_ += logLevelName(level);
        text_ += ": ";
        text_ += message;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

int LogCapture::count(std::string_view needle) const {
    int n = 0;
    // The search resumes after the whole match, so matches do not overlap: "aa" counts twice in
    // "aaaa".
    for (auto at = text_.find(needle); at != std::string::npos; at = text_.find(needle, at + needle.size()))
        ++n;
    return n;
}

}  // namespace engine
