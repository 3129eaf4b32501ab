/*
 * Checks which addresses may be opened and what happens to the refused ones. The first test runs
 * is_openable_address over a table; the second goes through the shared Application with a launcher
 * that only records, so nothing is really opened. That object outlives the test, so its state is
 * reset at both ends.
 */
#include <gtest/gtest.h>

#include "engine/app/application.hpp"
#include "engine/core/log.hpp"

using namespace engine;

namespace {

TEST(Application, OnlyStoreAndWebAddressesAreOpenable) {
    const struct {
        const char* address;
        bool openable;
    } cases[] = {
        {"market://details?id=com.example.brannoch", true},
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"http:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"; rm -rf ~", false},
        {"", false},
        {"https://ex\xc3\xa4mple.com", false},     // UTF-8 letters: percent-encoded or not at all
        {"https://example.com/\xff\xfe", false},   // not UTF-8 at all
        {"https://example.com/\x7f", false},
        {"https://ex%C3%A4mple.com/~a", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_openable_address(c.address), c.openable) << c.address;
    // Made of allowed characters only, so its length of 3008 is what gets it refused.
    EXPECT_FALSE(is_openable_address("https://" + std::string(3000, 'a')));
}

TEST(Application, OpenRecordsHandsOverAndRefusesWithALogLine) {
    MemoryLogSink log;
    Application& app = Application::get();
    app.reset();
    std::vector<std::string> launched;
    app.set_launcher([&](const std::string& a) {
        launched.push_back(a);
        return true;
    });
    EXPECT_TRUE(app.open_url("https://example.com/games"));
    EXPECT_FALSE(app.open_url("file:///tmp/x"));
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/games"});
    EXPECT_EQ(app.opened(), launched);
    EXPECT_TRUE(log.contains_part("Refused to open 'file:///tmp/x'"));

    // A refused address can't end its log line and forge the next one.
    log.clear();
    // Line breaks, the three bytes of a UTF-8 direction override and the backslash each become \x
    // and two hex digits. Escaping the backslash too keeps a typed "\x0a" distinct from an escaped
    // newline.
    EXPECT_FALSE(app.open_url("https://a\n[info] Init Prefs\r\xe2\x80\xae\\"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains_part("Refused to open 'https://a\\x0a[info] Init Prefs\\x0d\\xe2\\x80\\xae\\x5c'"))
        << log.lines()[0].text;
    // The launcher refers to the local vector launched, so it must not stay in the shared object
    // after the test.
    app.set_launcher(nullptr);
    app.quit();
    EXPECT_TRUE(app.quit_requested());
    app.reset();
    EXPECT_FALSE(app.quit_requested());
}

} // namespace
