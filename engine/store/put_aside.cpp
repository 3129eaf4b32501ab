/*
 * Turns pending changes into a small text file beside the store and reads them back, refusing a
 * file that is not whole. Writing builds the text in memory, puts it in a temporary file, syncs
 * that, renames it into place and syncs the folder. Reading goes line by line and hands the steps
 * over only after it has met the closing line. Keys are escaped on the way out and unescaped on
 * the way in, and the two must stay exact opposites or a change would land on another key.
 */
#include "engine/store/put_aside.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace engine::store_detail {

namespace {

namespace fs = std::filesystem;

// The reader compares the whole line, so changing it makes files written earlier unreadable.
constexpr const char* first_line = "brannoch changes put aside 1";

// The temporary sits in the same folder as the file, which keeps the rename within one file
// system.
fs::path temporary_for(const fs::path& file) {
    fs::path out = file;
    out += ".tmp";
    return out;
}

// A line break in a key would end its line early, and a bare '%' would be read back as an escape:
// a key of "50%" and a line feed becomes "50%25%0A". Spaces stay, since a key runs to the end of
// its line.
std::string escaped(const std::string& key) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : key) {
        // Unsigned, so that bytes from 0x80 up are not negative and pass through unchanged instead
        // of counting as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '%') {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must be there: for "%4" at the start, 0 + 2 reaches the size of 2 and the
        // text is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // Parsing has to use up both characters: "%4G" stops after the 4 and is refused.
        if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::string error_text(int error) { return std::strerror(error); }

} // namespace

void sync_folder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path put_aside_file(const fs::path& store_file) {
    fs::path out = store_file;
    out += ".unsaved";
    return out;
}

// Four words of eight hex digits each give 32 characters, lowest digit first: 0x12345678 comes out
// as "87654321". There is no line break in it, so it fits on the id line.
std::string new_put_aside_id() {
    std::random_device device;
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const unsigned word = device();
        for (int nibble = 0; nibble < 8; ++nibble) out += hex[(word >> (4 * nibble)) & 15];
    }
    return out;
}

std::string write_put_aside(const fs::path& file, const PutAside& changes) {
    std::string text = std::string(first_line) + "\nid " + changes.id + "\n";
    for (const PendingWrites::Step& step : changes.steps) {
        switch (step.kind) {
        case PendingWrites::Step::Kind::clear: text += "clear\n"; break;
        case PendingWrites::Step::Kind::set: text += "set " + std::to_string(step.value) + " " + escaped(step.key) + "\n"; break;
        case PendingWrites::Step::Kind::add: text += "add " + std::to_string(step.value) + " " + escaped(step.key) + "\n"; break;
        case PendingWrites::Step::Kind::remove: text += "remove " + escaped(step.key) + "\n"; break;
        }
    }
    // A file without this line is refused by read_put_aside as cut short.
    text += "end\n";

    const fs::path temporary = temporary_for(file);
    // O_TRUNC clears a temporary left from an earlier stop, and O_NOFOLLOW makes the open fail if
    // the name is a symbolic link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return temporary.string() + ": " + error_text(errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal that arrives before anything is written is no failure; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Taken before close and unlink, which can change errno. A write of 0 bytes sets no
            // errno, so it is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temporary.c_str());
            return temporary.string() + ": " + error_text(error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return temporary.string() + ": " + error_text(error);
    }
    // Comes after the sync: renamed earlier, the final name could point to missing data after a
    // power loss.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return file.string() + ": " + error_text(error);
    }
    sync_folder(file.parent_path());
    return {};
}

PutAsideRead read_put_aside(const fs::path& file) {
    PutAsideRead out;
    std::ifstream in(file, std::ios::binary);
    // Returns with neither changes nor a problem, so a file that can't be opened looks the same as
    // a missing one.
    if (!in) return out;
    PutAside changes;
    std::string line;
    int number = 0;
    bool ended = false;
    // The steps gathered so far stay in the local changes, so one bad line refuses the whole file
    // and no part of it is applied.
    const auto bad = [&](const std::string& why) {
        out.problem = file.string() + ":" + std::to_string(number) + ": " + why;
        return out;
    };
    while (std::getline(in, line)) {
        ++number;
        if (ended) return bad("text after the end");
        if (number == 1) {
            if (line != first_line) return bad("not a file of changes put aside by the game");
            continue;
        }
        if (number == 2) {
            // "id " alone is 3 characters long, so a size below 4 means the id is empty.
            if (line.rfind("id ", 0) != 0 || line.size() < 4) return bad("no id");
            changes.id = line.substr(3);
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        if (line == "clear") {
            changes.steps.push_back({PendingWrites::Step::Kind::clear, {}, 0});
            continue;
        }
        const std::size_t space = line.find(' ');
        // With no space, substr takes the whole line, which gives the message below its word.
        const std::string word = line.substr(0, space);
        if (space == std::string::npos) return bad("'" + word + "' is not a change");
        std::string_view rest = std::string_view(line).substr(space + 1);
        PendingWrites::Step step{PendingWrites::Step::Kind::remove, {}, 0};
        if (word == "set" || word == "add") {
            step.kind = word == "set" ? PendingWrites::Step::Kind::set : PendingWrites::Step::Kind::add;
            // Only the first space separates value and key: "set 3 MY KEY" gives 3 and "MY KEY".
            const std::size_t gap = rest.find(' ');
            if (gap == std::string_view::npos) return bad("a " + word + " without a key");
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + gap, step.value);
            // The number must fill everything up to the space: "12x" is refused, and so is one too
            // large for 64 bits.
            if (ec != std::errc() || end != rest.data() + gap) return bad("a " + word + " without a number");
            rest.remove_prefix(gap + 1);
        } else if (word != "remove") {
            return bad("'" + word + "' is not a change");
        }
        std::optional<std::string> key = unescaped(rest);
        if (!key) return bad("a key with a broken %XX");
        step.key = std::move(*key);
        changes.steps.push_back(std::move(step));
    }
    if (!ended) return bad("cut short before its end");
    out.changes = std::move(changes);
    return out;
}

void remove_put_aside(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(temporary_for(file), ec);
    sync_folder(file.parent_path());
}

} // namespace engine::store_detail
