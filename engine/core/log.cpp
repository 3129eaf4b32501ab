/*
 * Hands each log line to the registered sinks, or to standard error when there are none and the
 * line is a warning or worse. One mutex guards the list of sinks and is held while they write, so
 * a sink must not log, add or remove sinks from its own write. The memory sink has a second mutex
 * for its lines, so they can be read while other threads log.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string_view level_name(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
    }
    return "?";
}

namespace {
std::mutex& sinks_mutex() {
    static std::mutex m;
    return m;
}
std::vector<LogSink*>& sinks() {
    static std::vector<LogSink*> s;
    return s;
}
} // namespace

namespace log {
void add_sink(LogSink* sink) {
    std::lock_guard lock(sinks_mutex());
    sinks().push_back(sink);
}

// Drops every entry for this sink, even if it was added twice. It waits for a write in progress,
// so once it returns no line is on its way to the sink.
void remove_sink(LogSink* sink) {
    std::lock_guard lock(sinks_mutex());
    auto& s = sinks();
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void write(LogLevel level, std::string_view text) {
    std::lock_guard lock(sinks_mutex());
    if (sinks().empty()) {
        if (level >= LogLevel::warning)
            std::fprintf(stderr, "[%s] %.*s\n", level_name(level).data(), int(text.size()), text.data());
        return;
    }
    for (LogSink* sink : sinks()) sink->write(level, text);
}

bool enabled(LogLevel level) {
    std::lock_guard lock(sinks_mutex());
    if (sinks().empty()) return level >= LogLevel::warning;
    // One interested sink is enough. The line then goes to all of them, so a sink that filters
    // must do so in its own write as well.
    return std::any_of(sinks().begin(), sinks().end(), [&](const LogSink* s) { return s->wants(level); });
}
} // namespace log

MemoryLogSink::MemoryLogSink() { log::add_sink(this); }
MemoryLogSink::~MemoryLogSink() { log::remove_sink(this); }

void MemoryLogSink::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> MemoryLogSink::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can go through it without the lock while new lines arrive.
    return lines_;
}

std::vector<std::string> MemoryLogSink::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

// Takes no lock itself: count does, and locking the same mutex twice would hang.
bool MemoryLogSink::contains(std::string_view text) const { return count(text) > 0; }

bool MemoryLogSink::contains_part(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

int MemoryLogSink::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

StreamLogSink::StreamLogSink(std::FILE* stream, LogLevel min_level) : stream_(stream), min_level_(min_level) {}

void StreamLogSink::write(LogLevel level, std::string_view text) {
    if (level < min_level_) return;
    std::fprintf(stream_, "[%s] %.*s\n", level_name(level).data(), int(text.size()), text.data());
    // Flushed after each line, so the output is not held back in the stream's buffer.
    std::fflush(stream_);
}

} // namespace engine
