/*
 * Each hook override appends "label:hook" to a journal owned by the test, so calls to many
 * recorders end up in one list in call order.
 */
#pragma once
// A component that writes each life-cycle call it gets into a shared journal.

#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace test_support {

struct Journal {
    std::vector<std::string> events;
    void clear() { events.clear(); }
};

class Recorder : public engine::Component {
public:
    // Only the address is kept: the journal must outlive the recorder, including its on_destroyed
    // call.
    Recorder(Journal& j, std::string label) : journal(&j), label(std::move(label)) {}
    void on_created() override { note("created"); }
    void on_enabled() override { note("enabled"); }
    void on_first_run() override { note("first_run"); }
    void on_frame() override {
        if (record_frames) note("frame");
        // Counts even while record_frames is off.
        ++frames;
    }
    void on_disabled() override { note("disabled"); }
    void on_destroyed() override { note("destroyed"); }

    Journal* journal;
    std::string label;
    bool record_frames = true;
    int frames = 0;

private:
    void note(const char* hook) { journal->events.push_back(label + ":" + hook); }
};

} // namespace test_support
