/*
 * A requested file moves through a chain of queues: requested_ until after_draw() copies the
 * frame, copying_ while its fence is pending, jobs_ once the pixels are in ordinary memory, done_
 * when the worker has tried to write it. The first two are filled and emptied on the GL thread;
 * the last two, with working_ and stopping_, are shared with the worker under mutex_. collect()
 * empties done_ and reports how each attempt ended.
 */
#include "frontend/kill_pictures.hpp"

#include <epoxy/gl.h>

#include <cstring>
#include <system_error>

#include "engine/core/log.hpp"
#include "frontend/screenshot.hpp"

namespace frontend {

namespace fs = std::filesystem;

namespace {

// The GL bindings a copy changes, put back as they were: the renderer keeps its own state.
struct KeptBindings {
    GLint read_fb = 0, draw_fb = 0, pack_buffer = 0, renderbuffer = 0;
    KeptBindings() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fb);
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    }
    ~KeptBindings() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fb));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_fb));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(pack_buffer));
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
    }
};

} // namespace

// worker_ is the last member declared, so the mutex, condition and queues exist before the thread
// using them starts.
KillPictures::KillPictures(int width) : width_(width > 0 ? width : default_width), worker_([this] { work(); }) {}

KillPictures::~KillPictures() {
    // Each fence gets up to a second here; a copy still pending after that is dropped and leaves
    // no file.
    take_arrived(true);
    for (Copy& c : copying_) glDeleteBuffers(1, &c.buffer);
    copying_.clear();
    {
        std::lock_guard lock(mutex_);
        // work() returns only once jobs_ is empty, so pictures already queued are still attempted
        // before join() comes back, and collect() then logs their results.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    collect();
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
}

void KillPictures::request(fs::path file) { requested_.push_back(std::move(file)); }

void KillPictures::after_draw(int frame_width, int frame_height) {
    // Polled before new copies start, so a copy is first looked at on a later call. With an empty
    // frame size the requests stay queued.
    take_arrived(false);
    if (requested_.empty() || frame_width <= 0 || frame_height <= 0) return;
    // Two kills in one frame share the frame; each gets its own file.
    for (fs::path& file : requested_) start_copy(std::move(file), frame_width, frame_height);
    requested_.clear();
}

void KillPictures::start_copy(fs::path file, int frame_width, int frame_height) {
    // A frame narrower than width_ is not enlarged. The height keeps the proportions, rounded to
    // the nearest row: 1366 × 768 at width 256 gives 143.93, so 144. A very flat frame still gets
    // one row.
    const int w = std::min(width_, frame_width);
    const int h = std::max(1, int(double(frame_height) * double(w) / double(frame_width) + 0.5));
    KeptBindings kept;
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
    }
    // The target size starts at 0 × 0, so the first copy allocates the storage; later ones reuse
    // it until the size changes.
    if (w != target_width_ || h != target_height_) {
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        target_width_ = w;
        target_height_ = h;
    }
    // Shrunk on the GPU, so only the small picture crosses back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, frame_width, frame_height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    Copy copy;
    copy.file = std::move(file);
    copy.width = w;
    copy.height = h;
    glGenBuffers(1, &copy.buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, copy.buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(std::size_t(w) * std::size_t(h) * 4), nullptr, GL_STREAM_READ);
    // The read must come from the shrunken picture, not the window. Alignment 1 packs rows without
    // padding, matching the w * h * 4 bytes allocated.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); // into the buffer: returns at once
    copy.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    copying_.push_back(std::move(copy));
}

void KillPictures::take_arrived(bool wait) {
    if (copying_.empty()) return;
    KeptBindings kept;
    for (auto it = copying_.begin(); it != copying_.end();) {
        const GLsync fence = static_cast<GLsync>(it->fence);
        // With a timeout of 0 a pending copy simply stays for the next call. The waiting form also
        // flushes, since an unflushed fence might not signal.
        const GLenum state = glClientWaitSync(fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0,
                                              wait ? GLuint64(1'000'000'000) : 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
            ++it;
            continue;
        }
        glDeleteSync(fence);
        Job job;
        job.file = std::move(it->file);
        job.width = it->width;
        job.height = it->height;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, it->buffer);
        const std::size_t bytes = std::size_t(it->width) * std::size_t(it->height) * 4;
        // If mapping fails, rgba stays empty, which work() takes as the sign to report an error
        // instead of writing.
        if (const void* pixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT)) {
            job.rgba.assign(static_cast<const unsigned char*>(pixels), static_cast<const unsigned char*>(pixels) + bytes);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        glDeleteBuffers(1, &it->buffer);
        it = copying_.erase(it);
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
}

void KillPictures::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++working_;
        lock.unlock();
        // Encoding runs unlocked so the GL thread can keep queueing; working_ keeps this picture
        // counted in busy() meanwhile.
        Done done{job.file, job.rgba.empty() ? "the frame could not be read back"
                                             : write_png_bottom_up(job.file, job.rgba, job.width, job.height)};
        lock.lock();
        --working_;
        done_.push_back(std::move(done));
    }
}

int KillPictures::collect() {
    std::vector<Done> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    int written = 0;
    for (const Done& d : done) {
        if (d.error.empty()) {
            ++written;
            if (engine::log::enabled(engine::LogLevel::debug)) engine::log::debug("Kill picture saved: " + d.file.string());
        } else {
            engine::log::warning("Kill picture " + d.file.string() + " not saved (" + d.error +
                                 "); the kill is kept without it");
        }
    }
    return written;
}

std::size_t KillPictures::busy() const {
    std::lock_guard lock(mutex_);
    return requested_.size() + copying_.size() + jobs_.size() + working_ + done_.size();
}

} // namespace frontend
