// The brannoch executable: the game in a window, or headless on the fixed clock.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/run.hpp"

int main(int argc, char** argv) {
    // argv[0], the program's own name, is left out, so parse_options sees options and their values
    // alone.
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    try {
        options = app::parse_options(args);
        // Help and version skip the content check, so they answer even when the content is
        // missing.
        if (!options.help && !options.version) app::check_against_content(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brannoch: %s\n%s", e.what(), app::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(app::version_text().c_str(), stdout);
        return 0;
    }
    try {
        // A failure from here on exits with 1 and no usage text.
        return app::run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brannoch: %s\n", e.what());
        return 1;
    }
}
