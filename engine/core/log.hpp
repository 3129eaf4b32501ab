#pragma once
// Debug log: one line per message, with a level. Sinks receive every line; tests attach a
// MemoryLogSink and read what the game wrote. With no sink attached, warnings and errors still
// reach standard error so nothing important is lost silently.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { debug, info, warning, error };

std::string_view level_name(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
    // Whether lines of this level reach the sink at all (then they need not be composed).
    virtual bool wants(LogLevel) const { return true; }
};

namespace log {
void add_sink(LogSink* sink);
void remove_sink(LogSink* sink);
void write(LogLevel level, std::string_view text);
// Whether a line of this level goes anywhere: a caller that composes its text checks first.
bool enabled(LogLevel level);
inline void debug(std::string_view text) { write(LogLevel::debug, text); }
inline void info(std::string_view text) { write(LogLevel::info, text); }
inline void warning(std::string_view text) { write(LogLevel::warning, text); }
inline void error(std::string_view text) { write(LogLevel::error, text); }
} // namespace log

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line in memory; attaches itself for its lifetime.
class MemoryLogSink : public LogSink {
public:
    MemoryLogSink();
    ~MemoryLogSink() override;
    MemoryLogSink(const MemoryLogSink&) = delete;
    MemoryLogSink& operator=(const MemoryLogSink&) = delete;

    void write(LogLevel level, std::string_view text) override;
    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;        // a line equal to text
    bool contains_part(std::string_view part) const;   // a line containing part
    int count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// Writes "[level] text" lines to a C stream (stdout for the headless game).
class StreamLogSink : public LogSink {
public:
    explicit StreamLogSink(std::FILE* stream, LogLevel min_level = LogLevel::debug);
    void write(LogLevel level, std::string_view text) override;
    bool wants(LogLevel level) const override { return level >= min_level_; }

private:
    std::FILE* stream_;
    LogLevel min_level_;
};

} // namespace engine
