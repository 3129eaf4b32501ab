#include <gtest/gtest.h>

#include "app/session.hpp"
#include "engine/content/check_content.hpp"
#include "engine/content/content_dir.hpp"

namespace {

// The game's own data: every scene and template loads with the game's types.
TEST(Content, TheShippedContentHasNoProblems) {
    app::register_all_types();
    const auto problems = engine::check_content(engine::default_content_dir());
    for (const auto& p : problems) ADD_FAILURE() << p.text();
}

} // namespace
