/*
 * Checks that input recordings and scripts are read strictly, and that a saved recording comes
 * back unchanged. The tests write small texts into a folder of their own, load them, and compare
 * either the message of the exception thrown or the fields that were read. Refused recordings sit
 * just past a limit where they can, with accepted ones on the limit itself, so both sides of it
 * are held. A last test needs no files: it compares the store a recording ended with to the store
 * its replay ended with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/recording.hpp"

namespace {

namespace fs = std::filesystem;

// Owns one scratch folder per test, emptied before the test and removed after it.
class InputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("brannoch-input-files-" + std::to_string(::getpid()));
        // Process numbers are used again, so a folder left by a run that was killed could
        // otherwise bring its files into this one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the text and returns its path, replacing a file of the same name. The stream is a
    // temporary, so it is flushed and closed at the end of its statement, before a caller can load
    // the file.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = dir_ / name;
        std::ofstream(file) << text;
        return file;
    }

    fs::path dir_;
};

// The message of what `load` throws, or "" when it accepted the file.
template <class Load>
std::string refusal(Load load) {
    // Only runtime errors count as a refusal. Another kind of exception passes through and fails
    // the test.
    try {
        load();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // An empty message contains none of the expected texts, so a file that was wrongly accepted
    // fails its row.
    return "";
}

TEST_F(InputFiles, RecordingsAndScriptsThatAreNotShortTextsAreRefusedNamingFileAndLine) {
    const fs::path folder = dir_ / "a-folder";
    fs::create_directory(folder);
    // Sparse: 64 MiB and one byte of nothing costs no disk.
    const fs::path huge = dir_ / "huge";
    // The file has to exist before it can be resized, so it is created empty first.
    std::ofstream(huge).close();
    // 64 << 20 is 67108864 bytes, so one more byte is the smallest size over the limit.
    fs::resize_file(huge, (std::size_t(64) << 20) + 1);
    const fs::path negative_frame = write("negative.rec", "brannoch-input 1\nseed 7\n12 touch_down 1 2 3\n-5 touch_up 1 2 3\n");
    const fs::path negative_seed = write("seed.rec", "brannoch-input 1\nseed -1\n");
    // Frames past a day of the 60 Hz clock would run for days, or wrap into a run of one frame.
    const fs::path day_and_one = write("day.rec", "brannoch-input 1\nseed 7\n5184001 touch_down 1 2 3\n");
    // The good event at frame 0 comes first, so the limit is shown to hold for later events too.
    const fs::path billion = write("billion.rec", "brannoch-input 1\nseed 7\n0 touch_down 1 2 3\n1000000000 touch_up 1 2 3\n");
    // This is 2^64 - 1, the largest frame a 64-bit counter holds. Adding one to get a run length
    // would give 0.
    const fs::path wraps = write("wraps.rec", "brannoch-input 1\nseed 7\n18446744073709551615 touch_down 1 2 3\n");
    // Too large for 64 bits, so it cannot even be read as a number, yet it must get the same
    // message as the other frames past the limit.
    const fs::path past_64_bits = write("past.rec", "brannoch-input 1\nseed 7\n99999999999999999999999 touch_down 1 2 3\n");
    // The limit is 24 * 60 * 60 * 60 = 5184000 frames. Here the stated length is one over it, with
    // no event needed.
    const fs::path long_run = write("long.rec", "brannoch-input 2\nseed 7\nframes 5184001\n");
    const fs::path past_end = write("past-end.rec", "brannoch-input 2\nseed 7\nframes 100\n101 touch_down 1 2 3\n");
    // Frame 5 lies well inside the 100 frames, so only its place after an end line can be what is
    // refused.
    const fs::path after_end = write("after-end.rec", "brannoch-input 2\nseed 7\nframes 100\nend LEVEL 2\n5 touch_down 1 2 3\n");
    // Version 2 must state its length before the first event. The version 1 texts in these tests
    // have no such line and are not refused for it.
    const fs::path no_frames = write("no-frames.rec", "brannoch-input 2\nseed 7\n5 touch_down 1 2 3\n");
    // 4294967296 is 2^32, which does not fit the 32-bit value of a stored key.
    const fs::path bad_key = write("bad-key.rec", "brannoch-input 2\nseed 7\nframes 10\nend LEVEL 4294967296\n");

    // The loads run while this table is being built and only their messages are kept, so the files
    // must all be written above it. The expected text may be just the start of a message.
    const struct {
        const char* what;
        std::string message;
        std::string expected;
    } cases[] = {
        {"recording: folder", refusal([&] { app::InputRecording::load(folder); }), folder.string() + ": a folder"},
        {"script: folder", refusal([&] { app::InputScript::load(folder); }), folder.string() + ": a folder"},
        {"recording: over 64 MiB", refusal([&] { app::InputRecording::load(huge); }), huge.string() + ": larger than 64 MiB"},
        {"script: over 64 MiB", refusal([&] { app::InputScript::load(huge); }), huge.string() + ": larger than 64 MiB"},
        {"recording: negative frame", refusal([&] { app::InputRecording::load(negative_frame); }),
         negative_frame.string() + ":4: frame numbers count from 0, not '-5'"},
        {"recording: negative seed", refusal([&] { app::InputRecording::load(negative_seed); }),
         negative_seed.string() + ":2: the seed is not a number"},
        {"recording: a day and a frame", refusal([&] { app::InputRecording::load(day_and_one); }),
         day_and_one.string() + ":3: frame numbers stop at 5184000 (24 hours at 60 Hz), not 5184001"},
        {"recording: a billion frames", refusal([&] { app::InputRecording::load(billion); }),
         billion.string() + ":4: frame numbers stop at 5184000"},
        {"recording: the largest 64-bit frame", refusal([&] { app::InputRecording::load(wraps); }),
         wraps.string() + ":3: frame numbers stop at 5184000"},
        {"recording: past 64 bits", refusal([&] { app::InputRecording::load(past_64_bits); }),
         past_64_bits.string() + ":3: frame numbers stop at 5184000"},
        {"recording: a run past a day", refusal([&] { app::InputRecording::load(long_run); }),
         long_run.string() + ":3: frames stop at 5184000"},
        {"recording: an event past the run", refusal([&] { app::InputRecording::load(past_end); }),
         past_end.string() + ":4: frame 101 is past the run's 100 frames"},
        {"recording: an event after the end", refusal([&] { app::InputRecording::load(after_end); }),
         after_end.string() + ":5: an event after the store's end"},
        {"recording: no length", refusal([&] { app::InputRecording::load(no_frames); }),
         no_frames.string() + ":3: a recording says how many frames"},
        {"recording: a stored value past 32 bits", refusal([&] { app::InputRecording::load(bad_key); }),
         bad_key.string() + ":4: a stored key is: KEY VALUE"},
    };
    for (const auto& c : cases) EXPECT_NE(c.message.find(c.expected), std::string::npos) << c.what << ": '" << c.message << "'";
}

TEST_F(InputFiles, AnEndlessDeviceIsRefusedAfterTheLimitNotReadToTheEnd) {
    // A device like this has no end and no useful size to ask for, so the limit has to hold on the
    // bytes actually read.
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    EXPECT_NE(refusal([] { app::InputScript::load("/dev/zero"); }).find("/dev/zero: larger than 64 MiB"), std::string::npos);
}

TEST_F(InputFiles, FilesWithinTheLimitStillLoad) {
    const app::InputRecording r = app::InputRecording::load(
        write("good.rec", "brannoch-input 1\nseed 4294967295\nlevel 2\n0 touch_down 1 2 3\n7 key_down 0 0 0 space\n"));
    // 2^32 - 1 is the largest seed that fits 32 bits, and reading it through a signed type would
    // spoil it.
    EXPECT_EQ(r.seed, 4294967295u);
    EXPECT_EQ(r.level, 2);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].frame, 7u);
    const app::InputScript s = app::InputScript::load(write("good.input", "# walk in\nwait 1\ntap 640 360\n"));
    // Loading only reads the moves. None has been played yet, so the script still has work left.
    EXPECT_FALSE(s.finished());
    // The last frame of a day is still a frame.
    EXPECT_EQ(app::InputRecording::load(write("day.rec", "brannoch-input 1\nseed 7\n5184000 touch_down 1 2 3\n"))
                  .last_frame(),
              5184000u);
}

// What decides a run comes back as it was saved: seed, adverts, level, length, the store at the
// start and at the end, and the events.
TEST_F(InputFiles, ARecordingKeepsEverythingThatDecidesTheRun) {
    app::InputRecording r;
    r.seed = 7;
    r.level = 3;
    // Neither 0.3 nor 0.7 is exact in binary, and the checks below compare exactly, so the saved
    // text needs enough digits to give back the same doubles.
    r.ads.delay_seconds = 0.3;
    r.ads.fill_rate = 0.7;
    r.frames = 18000;
    r.start = {{"GDPR", 1}, {"LEVEL", 4}};
    // The lowest 32-bit value, written as a subtraction because 2147483648 alone does not fit an
    // int.
    r.end = app::InputRecording::Keys{{"LEVEL", 6}, {"TOTAL_COINS", -2147483647 - 1}};
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::key_down;
    e.key = engine::Key::space;
    // 17999 is the last frame of an 18000-frame run when counting from 0.
    r.entries.push_back({17999, e});
    const fs::path file = dir_ / "saved.rec";
    r.save(file);
    const app::InputRecording back = app::InputRecording::load(file);
    EXPECT_EQ(back.seed, 7u);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.ads.delay_seconds, 0.3);
    EXPECT_EQ(back.ads.fill_rate, 0.7);
    // Compared as an optional, so a length that got lost in saving fails here too.
    EXPECT_EQ(back.frames, std::optional<std::uint64_t>(18000));
    EXPECT_EQ(back.start, r.start);
    EXPECT_EQ(back.end, r.end);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].frame, 17999u);
    EXPECT_EQ(back.entries[0].event.key, engine::Key::space);

    // A run whose store ended empty still carries its (empty) end, so its replay is checked.
    app::InputRecording empty;
    empty.frames = 10;
    // Makes the end present but without keys. That differs from no end at all, which is what the
    // default recording has.
    empty.end.emplace();
    empty.save(file);
    // A loaded recording with no end would not equal this present, empty one.
    EXPECT_EQ(app::InputRecording::load(file).end, std::optional<app::InputRecording::Keys>(app::InputRecording::Keys{}));
}

TEST(RecordingEnd, DifferencesNameEveryKeyThatEndedOtherwise) {
    using Keys = app::InputRecording::Keys;
    // The wanted lines are in key order, whichever side a key is on. A missing key reads as "none"
    // and is not the same as 0: in the row with everything at once, C is replayed as 0 and still
    // counts as a difference.
    const struct {
        const char* what;
        Keys recorded, replayed;
        std::vector<std::string> want;
    } cases[] = {
        {"alike", {{"A", 1}, {"B", 2}}, {{"A", 1}, {"B", 2}}, {}},
        {"a value", {{"A", 1}, {"LEVEL", 6}}, {{"A", 1}, {"LEVEL", 5}}, {"LEVEL recorded 6, replayed 5"}},
        {"a key only recorded", {{"A", 1}, {"B", 2}}, {{"B", 2}}, {"A recorded 1, replayed none"}},
        {"a key only replayed", {{"B", 2}}, {{"B", 2}, {"C", 3}}, {"C recorded none, replayed 3"}},
        {"all at once", {{"A", 1}, {"B", 2}}, {{"B", 3}, {"C", 0}},
         {"A recorded 1, replayed none", "B recorded 2, replayed 3", "C recorded none, replayed 0"}},
        {"both empty", {}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(app::differences(c.recorded, c.replayed), c.want) << c.what;
}

} // namespace
