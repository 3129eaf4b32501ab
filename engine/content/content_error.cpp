/*
 * Formats content problems as one-line messages and packs them into an exception.
 * ContentProblem::text() builds a line from the parts that are known, and both ContentError
 * constructors use it for what(). The free functions serve code that writes such messages: they
 * turn a byte offset into a position, shorten long tokens and suggest a name for a misspelt one.
 */
#include "engine/content/content_error.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

std::string ContentProblem::text() const {
    std::string out = file;
    if (line > 0) {
        out += ":" + std::to_string(line);
        if (column > 0) out += ":" + std::to_string(column);
    }
    auto part = [&out](const std::string& s) { out += (out.empty() ? "" : ": ") + s; };
    if (!object_path.empty()) part(object_path);
    if (!field.empty()) part(field);
    part(message);
    return out;
}

namespace {
std::string summary(const std::vector<ContentProblem>& problems) {
    if (problems.empty()) return "bad content";
    std::string s = problems.front().text();
    if (problems.size() > 1) s += " (and " + std::to_string(problems.size() - 1) + " more problems)";
    return s;
}
} // namespace

// The base is initialised before the member, so text() reads the problem before it is moved from.
ContentError::ContentError(ContentProblem problem)
    : std::runtime_error(problem.text()), problems_{std::move(problem)} {}

ContentError::ContentError(std::vector<ContentProblem> problems)
    : std::runtime_error(summary(problems)), problems_(std::move(problems)) {
    // problem() takes the front of the list, so the list must never be empty.
    if (problems_.empty()) problems_.push_back({"", "", "", "bad content"});
}

void line_and_column(const std::string& text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

namespace {
// Edit distance ignoring case, kept in a single row: diagonal saves the previous row's value at j
// - 1 before it is lost.
std::size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}
} // namespace

std::string quote_token(std::string_view token) {
    constexpr std::size_t most = 40, shown = 32;
    if (token.size() <= most) return "'" + std::string(token) + "'";
    std::size_t cut = shown;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut; // not inside a character
    return "'" + std::string(token.substr(0, cut)) + "...' (" + std::to_string(token.size()) + " bytes)";
}

std::string closest_name(const std::string& name, const std::vector<std::string>& candidates) {
    if (name.size() > 64) return {};
    std::string best;
    // One more than the edits allowed, since the test below is strict: 2 edits for names up to 11
    // characters, 3 for 12. On a tie the earlier candidate stays.
    std::size_t best_distance = std::max<std::size_t>(2, name.size() / 4) + 1;
    for (const auto& c : candidates) {
        if (c.size() > 64) continue;
        std::size_t d = distance(name, c);
        if (d < best_distance) {
            best_distance = d;
            best = c;
        }
    }
    return best;
}

} // namespace engine
