/*
 * Hands the recording and script loaders files they must refuse and files they must accept. The
 * inputs are written to a scratch folder, and refusal turns the error a loader throws into text.
 * The tests then look in that text for the path, the reason and, for a bad entry, its line number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/recording.hpp"

namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("brannoch-input-files-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left files behind if it ended before
        // TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = dir_ / name;
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a loader opens it.
        std::ofstream(file) << text;
        return file;
    }

    fs::path dir_;
};

// The message of what `load` throws, or "" when it accepted the file.
template <class Load>
std::string refusal(Load load) {
    // Other exception types pass through and fail the test, so a loader has to report its refusals
    // as runtime_error.
    try {
        load();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST_F(InputFiles, RecordingsAndScriptsThatAreNotShortTextsAreRefusedNamingFileAndLine) {
    const fs::path folder = dir_ / "a-folder";
    fs::create_directory(folder);
    // Sparse: 64 MiB and one byte of nothing costs no disk.
    const fs::path huge = dir_ / "huge";
    // resize_file needs a file that exists, so an empty one is made and closed first.
    std::ofstream(huge).close();
    fs::resize_file(huge, (std::size_t(64) << 20) + 1);
    // The bad frame comes after a good entry, on the fourth line, so the expected ":4:" also
    // checks that the header and seed lines are counted.
    const fs::path negative_frame = write("negative.rec", "brannoch-input 1\nseed 7\n12 touch_down 1 2 3\n-5 touch_up 1 2 3\n");
    const fs::path negative_seed = write("seed.rec", "brannoch-input 1\nseed -1\n");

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
    };
    // A file that was wrongly accepted gives an empty message, which contains none of the expected
    // texts and so fails as well.
    for (const auto& c : cases) EXPECT_NE(c.message.find(c.expected), std::string::npos) << c.what << ": '" << c.message << "'";
}

// The device never ends and has no file size that could be checked beforehand, so the loader has
// to stop by counting what it has read.
TEST_F(InputFiles, AnEndlessDeviceIsRefusedAfterTheLimitNotReadToTheEnd) {
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    EXPECT_NE(refusal([] { app::InputScript::load("/dev/zero"); }).find("/dev/zero: larger than 64 MiB"), std::string::npos);
}

TEST_F(InputFiles, FilesWithinTheLimitStillLoad) {
    // The seed is 2^32 - 1, the largest value 32 bits hold, so the check for negative seeds must
    // not refuse large ones.
    const app::InputRecording r = app::InputRecording::load(
        write("good.rec", "brannoch-input 1\nseed 4294967295\nlevel 2\n0 touch_down 1 2 3\n7 key_down 0 0 0 space\n"));
    EXPECT_EQ(r.seed, 4294967295u);
    EXPECT_EQ(r.level, 2);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].frame, 7u);
    const app::InputScript s = app::InputScript::load(write("good.input", "# walk in\nwait 1\ntap 640 360\n"));
    // No command has been carried out right after loading. A script that was already finished
    // would mean that its wait and tap were lost.
    EXPECT_FALSE(s.finished());
}

} // namespace
