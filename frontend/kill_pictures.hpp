#pragma once
// Small pictures of frames drawn, saved as PNG files without holding up a frame: the frame is
// shrunk to `width` pixels across on the GPU into a buffer of its own and read back later, once
// a fence says the copy is done; a worker thread turns the pixels into a PNG and writes it
// (into a temporary name, then renamed, so a file is whole or not there); what became of each
// comes back to the main thread through collect().
//
//   frontend::KillPictures pictures;
//   pictures.request("trophies/kill-3.png");     // the next frame drawn
//   ... renderer.draw(...); pictures.after_draw(width, height); pictures.collect(); present ...
//
// Needs the window's GL context current on the calling thread; everything but the encoding and
// writing runs there.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace frontend {

class KillPictures {
public:
    static constexpr int default_width = 256;

    explicit KillPictures(int width = default_width);
    ~KillPictures(); // writes what was read back, then stops the worker
    KillPictures(const KillPictures&) = delete;
    KillPictures& operator=(const KillPictures&) = delete;

    // The next frame drawn goes to `file`.
    void request(std::filesystem::path file);
    // Right after a frame is drawn, before it is shown: starts the copy of that frame for a
    // request waiting, and takes in the copies that have arrived.
    void after_draw(int frame_width, int frame_height);
    // What the worker finished: a log line for each picture that could not be written.
    // Returns the pictures written since the last call.
    int collect();

    // Requests not yet written (waiting for a frame, copying, or with the worker).
    std::size_t busy() const;

private:
    struct Copy {
        std::filesystem::path file;
        unsigned buffer = 0;   // pixel buffer the frame is read into
        void* fence = nullptr; // GLsync
        int width = 0, height = 0;
    };
    struct Job {
        std::filesystem::path file;
        std::vector<unsigned char> rgba; // rows from the bottom, as GL gives them
        int width = 0, height = 0;
    };
    struct Done {
        std::filesystem::path file;
        std::string error; // empty: written
    };

    void start_copy(std::filesystem::path file, int frame_width, int frame_height);
    void take_arrived(bool wait);
    void work();

    int width_;
    unsigned framebuffer_ = 0, colour_ = 0;
    int target_width_ = 0, target_height_ = 0;
    std::vector<std::filesystem::path> requested_;
    std::vector<Copy> copying_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    std::size_t working_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};


} // namespace frontend
