#pragma once
// Bad content: a file that does not parse, an unknown type or field, a value of the wrong
// type, a reference that resolves to nothing. Each problem names the file, the object path
// and the field, so a designer can go straight to it.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ContentProblem {
    std::string file;
    std::string object_path; // empty when the problem is not inside an object
    std::string field;       // "Component.field[2]", "rect.pivot", or empty
    std::string message;
    int line = 0;   // 1-based; 0 when unknown
    int column = 0; // 1-based; 0 when unknown

    // One line: "file:line:column: message" or "file: object: field: message".
    std::string text() const;
    friend bool operator==(const ContentProblem&, const ContentProblem&) = default;
};

class ContentError : public std::runtime_error {
public:
    explicit ContentError(ContentProblem problem);
    explicit ContentError(std::vector<ContentProblem> problems); // at least one
    // The first problem; loading stops at the first file with problems.
    const ContentProblem& problem() const noexcept { return problems_.front(); }
    const std::vector<ContentProblem>& problems() const noexcept { return problems_; }

private:
    std::vector<ContentProblem> problems_;
};

// A word of a file in single quotes for a problem line, 'like this'. One longer than a
// line can show is cut to its first characters, with its length: a file holding one
// enormous token must not make an enormous message.
std::string quote_token(std::string_view token);

// Line and column (1-based) of a byte offset in a text.
void line_and_column(const std::string& text, std::size_t offset, int& line, int& column);

// The closest of `candidates` to `name`, when it is close enough to be a likely typo; empty
// otherwise.
std::string closest_name(const std::string& name, const std::vector<std::string>& candidates);

} // namespace engine
