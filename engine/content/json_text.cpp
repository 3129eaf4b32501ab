#include "engine/content/json_text.hpp"

#include <fstream>

namespace engine {

using json = nlohmann::json;

namespace {

// The first key written twice in one object (JSON readers keep only one of them silently),
// found by a pass over text that already parsed. Returns the offset of the second one, or npos.
std::size_t duplicate_key(const std::string& text, std::string& key) {
    struct Scope {
        bool object;
        bool expect_key;
        std::vector<std::string_view> keys;
    };
    std::vector<Scope> scopes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            scopes.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!scopes.empty()) scopes.pop_back();
        } else if (c == ',') {
            if (!scopes.empty() && scopes.back().object) scopes.back().expect_key = true;
        } else if (c == '"') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            if (scopes.empty() || !scopes.back().object || !scopes.back().expect_key) continue;
            Scope& scope = scopes.back();
            scope.expect_key = false;
            const std::string_view name(text.data() + start + 1, i - start - 1);
            // Objects of scene files hold a handful of keys: a linear look is the fast one.
            if (std::find(scope.keys.begin(), scope.keys.end(), name) != scope.keys.end()) {
                key = std::string(name);
                return start;
            }
            scope.keys.push_back(name);
        }
    }
    return std::string::npos;
}

} // namespace

bool parse_json_text(const std::string& text, const std::string& file, json& out, std::vector<ContentProblem>& problems) {
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        ContentProblem p{file, "", "", ""};
        line_and_column(text, e.byte > 0 ? e.byte - 1 : 0, p.line, p.column);
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
        std::size_t colon = what.find(": ");
        p.message = "does not parse: " + (colon == std::string::npos ? what : what.substr(colon + 2));
        problems.push_back(std::move(p));
        return false;
    } catch (const json::exception& e) {
        // A number too large for a double, and the like: the parser gives no position, but it
        // quotes the number ("number overflow parsing '1e400'"), so the first one written so is it.
        std::string what = e.what();
        std::size_t bracket = what.find("] ");
        ContentProblem p{file, "", "", "does not parse: " + (bracket == std::string::npos ? what : what.substr(bracket + 2))};
        const std::size_t open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            const std::string number = what.substr(open + 1, close - open - 1);
            if (const std::size_t at = text.find(number); at != std::string::npos) {
                line_and_column(text, at, p.line, p.column);
                // The key it is written under, when it is an object's value: "speed": 1e400
                std::size_t colon_at = text.find_last_not_of(" \t\r\n", at == 0 ? 0 : at - 1);
                if (colon_at != std::string::npos && text[colon_at] == ':') {
                    const std::size_t end = text.find_last_not_of(" \t\r\n", colon_at - 1);
                    if (end != std::string::npos && text[end] == '"') {
                        const std::size_t begin = text.rfind('"', end - 1);
                        if (begin != std::string::npos) p.field = text.substr(begin + 1, end - begin - 1);
                    }
                }
            }
            p.message = "the number " + number + " is too large to read";
        }
        problems.push_back(std::move(p));
        return false;
    }
    std::string key;
    if (const std::size_t at = duplicate_key(text, key); at != std::string::npos) {
        ContentProblem p{file, "", key, "the key \"" + key + "\" is written twice in one object"};
        line_and_column(text, at, p.line, p.column);
        problems.push_back(std::move(p));
        return false;
    }
    return true;
}

namespace {
std::string size_text(std::size_t bytes) {
    return bytes % (std::size_t(1) << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}
} // namespace

bool read_content_file(const std::filesystem::path& file, std::string& out, std::string& why, std::size_t limit) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        why = "is a folder, not a file";
        return false;
    }
    const std::string too_large = "is larger than " + size_text(limit) + ", the most a content file may have";
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > limit) {
        why = too_large;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    // Read to the end, but never past the limit: a file may grow, or never end (a device).
    out.clear();
    if (!ec) out.reserve(std::size_t(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (out.size() + std::size_t(in.gcount()) > limit) {
            out.clear();
            why = too_large;
            return false;
        }
        out.append(chunk, std::size_t(in.gcount()));
    }
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

} // namespace engine
