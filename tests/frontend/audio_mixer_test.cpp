// The mixer over a recorded output buffer: distance and each voice's roll-off, pan, pause,
// pitch, looping, the end of a clip and the output limiter, as the speakers would receive them.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "frontend/audio_mixer.hpp"

namespace {

using frontend::Mixer;

// Each test starts synthetic clips on a mixer, pulls interleaved stereo frames from it with no
// device, and compares their level, peak or zero crossings with figures worked out by hand. The
// gain tests divide by a second mixer playing the same clip plainly, so the tone's own level
// cancels. Successive recordings from one mixer continue the same stream, so the order of start,
// change, stop and record matters. Clips and mixers share this rate, so at pitch 1 one clip sample
// makes one output frame.
constexpr int rate = 48000;

struct Recorded {
    std::vector<float> left, right;
    double rms_left() const { return rms(left); }
    double rms_right() const { return rms(right); }
    static double rms(const std::vector<float>& v) {
        double s = 0;
        for (float x : v) s += double(x) * x;
        // An empty channel counts as silence; dividing by its size of zero would give NaN.
        return v.empty() ? 0 : std::sqrt(s / double(v.size()));
    }
    // Upward zero crossings of the left channel: twice the tone's cycles would be both ways.
    int crossings() const {
        int n = 0;
        // A sample of exactly zero counts on arrival and not again on leaving, as the next pair no
        // longer starts below zero. A tone that begins at zero has no earlier sample, so its first
        // cycle goes uncounted.
        for (std::size_t i = 1; i < left.size(); ++i) n += left[i - 1] < 0 && left[i] >= 0;
        return n;
    }
};

// Splits the interleaved output into left and right; playback goes on from where the previous call
// ended. The last block is cut to what remains: 12000 frames make 23 blocks of 512 and one of 224,
// so the mix stays inside the buffer.
Recorded record(Mixer& m, int frames) {
    std::vector<float> out(2 * std::size_t(frames));
    // In blocks, as the device asks for them.
    for (int at = 0; at < frames; at += 512) m.mix(out.data() + 2 * at, std::min(512, frames - at));
    Recorded r;
    for (int i = 0; i < frames; ++i) {
        r.left.push_back(out[2 * std::size_t(i)]);
        r.right.push_back(out[2 * std::size_t(i) + 1]);
    }
    return r;
}

// Tones start at phase zero, so equal ones started together peak together and their amplitudes
// add. The RMS is amplitude / sqrt(2): about 0.354 for the default 0.5.
std::shared_ptr<engine::AudioClip> tone(double seconds, double frequency = 440, float amplitude = 0.5f) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->sample_rate = rate;
    for (int i = 0; i < int(seconds * rate); ++i)
        clip->samples.push_back(amplitude * float(std::sin(2 * 3.14159265358979 * frequency * i / rate)));
    return clip;
}

engine::Voice voice(std::uint32_t id, std::shared_ptr<engine::AudioClip> clip) {
    engine::Voice v;
    v.id = id;
    v.clip = std::move(clip);
    return v;
}

struct Case {
    const char* what;
    glm::vec3 position;
    float blend;
    double want_left, want_right; // RMS relative to a plain voice
};

class Placement : public ::testing::TestWithParam<Case> {};

TEST_P(Placement, GainsFollowDistanceAndSide) {
    const Case c = GetParam();
    auto clip = tone(0.5);
    Mixer plain(rate), placed(rate);
    plain.start(voice(1, clip));
    engine::Voice v = voice(1, clip);
    v.kind = engine::SoundKind::at_point;
    v.spatial_blend = c.blend;
    v.position = c.position;
    // The second vector points to the listener's right: the case at positive x expects sound in
    // the right channel only.
    placed.set_listener({0, 0, 0}, {1, 0, 0});
    placed.start(v);
    // A quarter second of a half-second clip, so neither recording runs into the clip's end.
    const Recorded a = record(plain, rate / 4), b = record(placed, rate / 4);
    EXPECT_NEAR(b.rms_left() / a.rms_left(), c.want_left, 0.03) << c.what;
    EXPECT_NEAR(b.rms_right() / a.rms_right(), c.want_right, 0.03) << c.what;
}

// The wanted gain is 1 / distance times the pan, which is 1 on both sides for a source ahead and
// sqrt(2) on one side for a source fully sideways: 5 m to the right gives 0.2 × 1.4142 = 0.2828.
// The blend mixes this with the plain gain of 1: 0.5 × 1 + 0.5 × 0.1 = 0.55.
INSTANTIATE_TEST_SUITE_P(
    Mixer, Placement,
    ::testing::Values(Case{"plain ignores position", {50, 0, 0}, 0.f, 1, 1},
                      Case{"ahead within the near distance", {0, 0, 0.5f}, 1.f, 1, 1},
                      Case{"ahead at 10 m is a tenth", {0, 0, 10}, 1.f, 0.1, 0.1},
                      Case{"ahead at 40 m quieter still", {0, 0, 40}, 1.f, 0.025, 0.025},
                      Case{"to the right: right channel only", {5, 0, 0}, 1.f, 0, 0.2828},
                      Case{"to the left: left channel only", {-2, 0, 0}, 1.f, 0.7071, 0},
                      Case{"half blended at 10 m", {0, 0, 10}, 0.5f, 0.55, 0.55}));

struct RolloffCase {
    const char* what;
    engine::Rolloff rolloff;
    float distance;
    double want; // RMS relative to a plain voice, on each side (straight ahead)
};

class Rolloffs : public ::testing::TestWithParam<RolloffCase> {};

TEST_P(Rolloffs, EachVoiceFadesByItsOwnCurve) {
    const RolloffCase c = GetParam();
    auto clip = tone(0.5);
    Mixer plain(rate), placed(rate);
    plain.start(voice(1, clip));
    engine::Voice v = voice(1, clip);
    v.spatial_blend = 1;
    // Straight ahead, the pan leaves both channels at 1 and only the curve shows.
    v.position = {0, 0, c.distance};
    v.rolloff = c.rolloff;
    placed.set_listener({0, 0, 0}, {1, 0, 0});
    placed.start(v);
    const Recorded a = record(plain, rate / 4), b = record(placed, rate / 4);
    // Tighter than the 0.03 of the placement test, which could not tell the wanted 0.025 from
    // silence.
    EXPECT_NEAR(b.rms_left() / a.rms_left(), c.want, 0.005) << c.what;
    EXPECT_NEAR(b.rms_right() / a.rms_right(), c.want, 0.005) << c.what;
}

using engine::RolloffCurve;
// Inverse is minimum / distance with the distance held between the two limits: 50 / 100 = 0.5, and
// 900 m counts as 600, giving 0.083. Linear falls from 1 at the minimum to 0 at the maximum: (220
// - 125) / (220 - 30) = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Mixer, Rolloffs,
    ::testing::Values(RolloffCase{"a source left alone: 1 / distance from 1 m", {}, 40.f, 0.025},
                      RolloffCase{"inverse: full within its minimum", {50, 600, RolloffCurve::inverse}, 40.f, 1},
                      RolloffCase{"inverse: half at twice the minimum", {50, 600, RolloffCurve::inverse}, 100.f, 0.5},
                      RolloffCase{"inverse: no quieter past the maximum", {50, 600, RolloffCurve::inverse}, 900.f,
                                  50.0 / 600.0},
                      RolloffCase{"linear: half way down", {30, 220, RolloffCurve::linear}, 125.f, 0.5},
                      RolloffCase{"linear: silent past the maximum", {30, 220, RolloffCurve::linear}, 230.f, 0},
                      RolloffCase{"a maximum below the minimum: full up to the minimum",
                                  {50, 10, RolloffCurve::linear}, 45.f, 1},
                      RolloffCase{"a maximum below the minimum: silent past it", {50, 10, RolloffCurve::linear}, 55.f,
                                  0}));

double peak(const Recorded& r) {
    double p = 0;
    for (float x : r.left) p = std::max(p, double(std::abs(x)));
    for (float x : r.right) p = std::max(p, double(std::abs(x)));
    return p;
}

// Three full voices in phase would reach 1.5: the limiter holds every sample at its ceiling,
// still loud, and lets a quiet voice through untouched once they have gone.
TEST(Mixer, TheLimiterKeepsTheSumBelowFullScaleAndLetsGo) {
    Mixer m(rate);
    auto loud = tone(1.0, 440, 0.5f), quiet = tone(2.0, 440, 0.3f);
    for (std::uint32_t id : {1u, 2u, 3u}) m.start(voice(id, loud));
    const Recorded held = record(m, rate / 4);
    EXPECT_LE(peak(held), double(Mixer::ceiling) + 1e-6);
    EXPECT_GT(held.rms_left(), 0.9 * Mixer::ceiling / std::sqrt(2.0)); // turned down, not silenced
    // With the sum at 1.5, any ceiling up to full scale needs a gain of at most 0.667.
    EXPECT_LT(m.limiter_gain(), 0.7f);
    for (std::uint32_t id : {1u, 2u, 3u}) m.stop(id);
    m.start(voice(4, quiet));
    const Recorded after = record(m, rate / 2);
    // Only the last 0.1 s of the half second is measured, which leaves the limiter 0.4 s to
    // recover. It spans 44 whole cycles of 440 Hz, so no partial cycle skews the RMS.
    const std::vector<float> tail(after.left.end() - rate / 10, after.left.end());
    EXPECT_NEAR(Recorded::rms(tail), 0.3 / std::sqrt(2.0), 0.002);
    // Near 1 is enough after a recovery; the mixer below, which never had to limit, must report
    // exactly 1.
    EXPECT_NEAR(m.limiter_gain(), 1.f, 1e-3f);

    // Under the ceiling it changes nothing at all.
    Mixer clean(rate);
    clean.start(voice(1, quiet));
    const Recorded untouched = record(clean, 4800);
    for (int i = 0; i < 4800; ++i)
        ASSERT_FLOAT_EQ(untouched.left[std::size_t(i)], quiet->samples[std::size_t(i)]) << i;
    EXPECT_EQ(clean.limiter_gain(), 1.f);
}

// A shot at full scale over the wind: nothing reaches full scale.
TEST(Mixer, AFullScaleShotOverTheAmbienceNeverClips) {
    Mixer m(rate);
    auto shot = std::make_shared<engine::AudioClip>();
    shot->sample_rate = rate;
    // A square wave, 20 samples up and 20 down, is at full scale on every sample; with the wind's
    // 0.3 the sum would reach about 1.3.
    for (int i = 0; i < rate / 2; ++i) shot->samples.push_back(i % 40 < 20 ? 1.f : -1.f);
    auto wind = tone(1.0, 120, 0.3f);
    engine::Voice ambience = voice(1, wind);
    ambience.loop = true;
    m.start(ambience);
    m.start(voice(2, shot));
    const Recorded r = record(m, rate);
    EXPECT_LT(peak(r), 0.999);
    EXPECT_GT(peak(r), 0.85);
}

TEST(Mixer, PauseSilencesAndResumesWhereItStopped) {
    Mixer m(rate);
    auto clip = tone(1.0); // the caller keeps what plays
    m.start(voice(1, clip));
    const Recorded before = record(m, rate / 10);
    EXPECT_GT(before.rms_left(), 0.3);
    m.set_paused(true);
    const Recorded paused = record(m, rate / 10);
    EXPECT_EQ(paused.rms_left(), 0.0);
    EXPECT_EQ(paused.rms_right(), 0.0);
    // A paused voice still counts as playing.
    EXPECT_EQ(m.playing(), 1);
    m.set_paused(false);
    // 0.1 s played of 1 s: the rest, 0.9 s, is still there after the pause.
    const Recorded after = record(m, rate);
    // The two windows bracket the expected end at 0.9 s: sound up to 0.85 s, exact silence from
    // 0.91 s. A clip restarted from its beginning would still sound in the second.
    EXPECT_GT(Recorded::rms(std::vector<float>(after.left.begin(), after.left.begin() + rate * 85 / 100)), 0.3);
    EXPECT_EQ(Recorded::rms(std::vector<float>(after.left.begin() + rate * 91 / 100, after.left.end())), 0.0);
}

TEST(Mixer, PitchChangesTheRateAndTheLength) {
    struct PitchCase {
        float pitch;
        int cycles;          // of a 400 Hz tone in 0.5 s of output
        double heard_until;  // share of the 0.5 s output that still sounds (0.2 s clip)
    };
    // Cycles are 400 × 0.5 s × pitch. The 0.2 s clip lasts 0.2 / pitch, so at pitch 0.5 it fills
    // 0.4 s of the 0.5 s recorded, a share of 0.8.
    for (const PitchCase c : {PitchCase{1.f, 200, 0.4}, PitchCase{0.5f, 100, 0.8}, PitchCase{2.f, 400, 0.2}}) {
        Mixer m(rate);
        engine::Voice v = voice(1, tone(2.0, 400));
        v.pitch = c.pitch;
        v.loop = true;
        m.start(v);
        EXPECT_NEAR(record(m, rate / 2).crossings(), c.cycles, 1) << c.pitch;

        Mixer once(rate);
        engine::Voice shot = voice(2, tone(0.2, 400));
        shot.pitch = c.pitch;
        once.start(shot);
        const Recorded r = record(once, rate / 2);
        // Keeps the last sample above the threshold, so the tone's own zero crossings do not pass
        // for its end.
        std::size_t last = 0;
        for (std::size_t i = 0; i < r.left.size(); ++i)
            if (std::abs(r.left[i]) > 1e-3f) last = i;
        EXPECT_NEAR(double(last) / double(r.left.size()), c.heard_until, 0.01) << c.pitch;
        EXPECT_EQ(once.playing(), 0) << "a one-shot ends by itself";
    }
}

TEST(Mixer, VoicesAddUpAndStopEndsOne) {
    Mixer m(rate);
    auto clip = tone(1.0, 440, 0.4f); // two of them stay under the limiter's ceiling
    m.start(voice(1, clip));
    const double one = record(m, 4800).rms_left();
    Mixer two(rate);
    two.start(voice(1, clip));
    two.start(voice(2, clip));
    const Recorded both = record(two, 4800);
    EXPECT_NEAR(both.rms_left(), 2 * one, 0.02);
    two.stop(1);
    // Voice 2 plays on alone, at the level one voice had.
    EXPECT_NEAR(record(two, 4800).rms_left(), one, 0.02);
    EXPECT_EQ(two.playing(), 1);
}

TEST(Mixer, ChangeFollowsAMovingSourceAndItsVolume) {
    Mixer m(rate);
    m.set_listener({0, 0, 0}, {1, 0, 0});
    engine::Voice v = voice(1, tone(1.0));
    v.spatial_blend = 1;
    v.position = {0, 0, 1};
    m.start(v);
    const double near = record(m, 4800).rms_left();
    v.position = {0, 0, 4};
    v.volume = 0.5f;
    m.change(v);
    // From 1 m to 4 m the gain falls to a quarter, and half the volume makes it 0.125.
    EXPECT_NEAR(record(m, 4800).rms_left() / near, 0.125, 0.01);
}

TEST(Mixer, AFullRingDropsInsteadOfWaiting) {
    Mixer m(rate);
    // No mix runs meanwhile, so nothing empties the ring. Of ring_size + 10 commands 11 are
    // dropped, so it holds ring_size - 1.
    for (std::size_t i = 0; i < Mixer::ring_size + 10; ++i) m.set_paused(false);
    EXPECT_GT(m.dropped(), 0u);
    float out[8];
    m.mix(out, 4); // drains the ring
    m.set_paused(true);
    // Still 11: the command sent after the drain found room.
    EXPECT_EQ(m.dropped(), 11u);
}

} // namespace

struct VolumeCase {
    int master, music, effects;   // percent, as the settings page keeps them
    double want_music, want_effect; // RMS relative to full volume
};

class Volumes : public ::testing::TestWithParam<VolumeCase> {};

// Master scales both kinds; music and effects each scale only their own voices.
TEST_P(Volumes, MasterMusicAndEffectsScaleTheirOwnVoices) {
    const VolumeCase c = GetParam();
    auto clip = tone(1.0, 440, 0.3f);
    Mixer full(rate);
    full.start(voice(1, clip));
    const double reference = record(full, 4800).rms_left();
    for (bool music : {true, false}) {
        Mixer m(rate);
        m.set_volumes(Mixer::percent_gain(c.master), Mixer::percent_gain(c.music), Mixer::percent_gain(c.effects));
        engine::Voice v = voice(1, clip);
        v.music = music;
        m.start(v);
        record(m, 512); // the glide from full volume is over
        const Recorded r = record(m, 4800);
        EXPECT_NEAR(r.rms_left() / reference, music ? c.want_music : c.want_effect, 1e-3)
            << (music ? "music" : "effect") << " at " << c.master << "/" << c.music << "/" << c.effects;
        EXPECT_NEAR(r.rms_right(), r.rms_left(), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Mixer, Volumes,
                         ::testing::Values(VolumeCase{100, 100, 100, 1, 1}, VolumeCase{100, 0, 100, 0, 1},
                                           VolumeCase{100, 100, 50, 1, 0.25}, VolumeCase{50, 100, 100, 0.25, 0.25},
                                           VolumeCase{50, 50, 0, 0.0625, 0}, VolumeCase{0, 100, 100, 0, 0},
                                           VolumeCase{150, -20, 100, 0, 1})); // out of range: clamped

// A change of volume glides over one block rather than stepping (a step is heard as a click).
TEST(Mixer, AVolumeChangeGlidesOverOneBlock) {
    Mixer m(rate);
    engine::Voice v = voice(1, tone(1.0, 440, 0.3f));
    v.loop = true;
    m.start(v);
    record(m, 512);
    m.set_volumes(1, 1, 0);
    const Recorded glide = record(m, 512);
    const auto part = [&](std::size_t from, std::size_t to) {
        return Recorded::rms(std::vector<float>(glide.left.begin() + long(from), glide.left.begin() + long(to)));
    };
    EXPECT_GT(part(0, 100), 0.15);          // still near full at its start
    EXPECT_LT(part(412, 512), 0.06);        // near silent at its end
    EXPECT_EQ(record(m, 512).rms_left(), 0.0);
    EXPECT_EQ(m.playing(), 1) << "silenced, not stopped";
}
