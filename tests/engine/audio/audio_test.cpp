/*
 * Plays sounds in a small world and reads back what the audio system told its recording backend,
 * so no speaker is needed. A source's play, a one-shot or a sound at a point starts a voice;
 * stepping the world moves it on until it ends, and the recorder notes each start and counts the
 * stops. Voices follow real time, so the time scale doesn't touch them, while the global pause
 * holds them in place. The AudioClips test needs no world and takes a clip through a WAV file and
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/audio/audio_system.hpp"
#include "engine/engine.hpp"

using namespace engine;

namespace {

constexpr double frame = 0.05;

struct Sound : ::testing::Test {
    World world;
    AudioSystem& audio = world.system<AudioSystem>();
    // recorder() gives a pointer, and it is followed here without a check: the tests rely on a new
    // world's audio system having a recorder.
    RecordingAudioBackend& played = *audio.recorder();
    std::shared_ptr<AudioClip> shot = make_tone("shot", 440, 1.0);

    void run(double seconds) {
        for (int i = 0, n = int(seconds / frame + 0.5); i < n; ++i) world.step(frame);
    }
    AudioSource& source(const std::string& name) {
        GameObject& o = world.create_object(name);
        auto& s = o.add_component<AudioSource>();
        // The object is already active when the clip is set, so nothing sounds until a test calls
        // play. Sources share this one clip of 1 second, on which most of the times below are
        // built.
        s.clip = shot;
        return s;
    }
};

TEST_F(Sound, PlaysForItsLengthOverThePitchAndRecordsIt) {
    // Lets half a second pass first, so that the recorded start times can be told from zero.
    run(0.5);
    AudioSource& gun = source("Gun");
    gun.pitch = 2.f;
    gun.volume = 0.8f;
    gun.play();
    ASSERT_EQ(played.played_count(), 1u);
    const PlayedSound& p = played.recent(0);
    EXPECT_EQ(p.clip, "shot");
    EXPECT_EQ(p.source, "Gun");
    EXPECT_EQ(p.kind, SoundKind::source);
    EXPECT_NEAR(p.game_time, 0.5, 1e-9);
    EXPECT_NEAR(p.real_time, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(p.pitch, 2.f);
    EXPECT_FLOAT_EQ(p.volume, 0.8f);
    // At pitch 2 the 1 second clip lasts 0.5 seconds: still playing after 0.45, over one step
    // later.
    run(0.45);
    EXPECT_TRUE(gun.is_playing());
    run(0.05);
    EXPECT_FALSE(gun.is_playing());
    EXPECT_EQ(played.stopped(), 1u);
}

// A run of any length records in bounded memory: the last sounds stay, with where they came
// from, and every clip's count is whole.
TEST_F(Sound, TheRecordKeepsTheLastSoundsAndEveryClipsCount) {
    GameObject& rig = world.create_object("Player");
    GameObject& gun = world.create_object("Gun 1", &rig.transform());
    auto& s = gun.add_component<AudioSource>();
    auto bolt = make_tone("sounds/bolt", 220, 0.1);
    // Ten more than the record holds, so the oldest ten have to drop out. Even turns play shot and
    // odd ones bolt; the equal counts of n / 2 below need n, and so history, to be even.
    const std::size_t n = RecordingAudioBackend::history + 10;
    for (std::size_t i = 0; i < n; ++i) {
        s.clip = i % 2 ? bolt : shot;
        s.play();
        run(frame);
    }
    EXPECT_EQ(played.played_count(), n);
    EXPECT_EQ(played.kept(), RecordingAudioBackend::history);
    EXPECT_EQ(played.count("shot"), n / 2);
    EXPECT_EQ(played.count("sounds/bolt"), n / 2);
    EXPECT_EQ(played.count("sounds/none"), 0u);
    // Sound i starts after i steps, so the oldest one kept is number 10, at 10 * 0.05 = 0.5
    // seconds. 10 is even, so it is a shot.
    EXPECT_NEAR(played.recent(0).game_time, 10 * frame, 1e-9) << "the first ten made room";
    EXPECT_EQ(played.recent(0).clip, "shot");
    // recent counts from the oldest sound kept: the newest is at kept() - 1, and kept() itself is
    // out of range.
    EXPECT_EQ(played.last(), &played.recent(played.kept() - 1));
    EXPECT_EQ(played.last()->clip, "sounds/bolt");
    EXPECT_EQ(played.last()->source, "Player/Gun 1");
    EXPECT_THROW(played.recent(played.kept()), std::out_of_range);
    played.clear();
    EXPECT_EQ(played.kept(), 0u);
    EXPECT_EQ(played.last(), nullptr);
    EXPECT_EQ(played.count("shot"), 0u);
}

TEST_F(Sound, RunsOnRealTimeWhateverTheTimeScale) {
    AudioSource& s = source("Voice");
    world.time().set_time_scale(0);
    s.play();
    // Game time stands still during this run, yet the 1 second clip gets to its end.
    run(1.0);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Sound, PlayStartsAgainFromTheBeginning) {
    AudioSource& s = source("Voice");
    s.play();
    run(0.6);
    EXPECT_NEAR(s.time(), 0.6, 1e-6);
    s.play();
    EXPECT_EQ(s.time(), 0.0);
    // Without the restart the clip would be 1.2 seconds in and over by now; counted from the
    // second play it is only at 0.6.
    run(0.6);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(played.count("shot"), 2u);
    EXPECT_EQ(played.stopped(), 1u); // the first one, cut off
}

TEST_F(Sound, TheGlobalPauseFreezesEverySoundWhereItIs) {
    AudioSource& s = source("Music");
    s.play();
    run(0.5);
    // Set through the listener here and lifted through the system below: both work on the same
    // pause.
    AudioListener::set_paused(true);
    EXPECT_TRUE(played.paused());
    run(2.0);
    EXPECT_TRUE(s.is_playing());
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
    audio.set_paused(false);
    EXPECT_FALSE(AudioListener::paused());
    // 0.5 before the pause and 0.45 after it make 0.95, short of the clip's 1 second; the 2 paused
    // seconds don't count. The next two steps take it past the end.
    run(0.45);
    EXPECT_TRUE(s.is_playing());
    run(0.1);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Sound, ASoundAtAPointIsDestroyedAfterItsTime) {
    AudioSource& s = audio.play_clip_at_point(shot, {3, 1, 2}, 0.9f, 0.7f, 3.0);
    // A Ref turns false once its object is destroyed, so it can still be asked afterwards, when
    // the plain reference s can no longer be used.
    Ref<GameObject> temp = &s.game_object();
    EXPECT_EQ(temp->name(), "One shot audio");
    const PlayedSound& p = *played.last();
    EXPECT_EQ(p.kind, SoundKind::at_point);
    EXPECT_FLOAT_EQ(p.pitch, 0.7f);
    EXPECT_FLOAT_EQ(p.volume, 0.9f);
    EXPECT_EQ(p.position, glm::vec3(3, 1, 2));
    // The 3 seconds given decide how long the object lives, not the clip, which at pitch 0.7 is
    // over after about 1.43.
    run(2.9);
    EXPECT_TRUE(temp);
    run(0.15);
    EXPECT_FALSE(temp);

    // By default it lasts as long as the clip at its pitch.
    Ref<GameObject> short_lived = &audio.play_clip_at_point(shot, {0, 0, 0}, 1.f, 2.f).game_object();
    // 1 second at pitch 2 makes 0.5: there after 0.45, gone after 0.55.
    run(0.45);
    EXPECT_TRUE(short_lived);
    run(0.1);
    EXPECT_FALSE(short_lived);
}

// How far a sound carries goes with it to the speakers: from the point's call and from a
// source's fields, also when the source changes them while it plays.
TEST_F(Sound, ARolloffTravelsWithTheVoice) {
    const Rolloff far{50, 600, RolloffCurve::inverse};
    audio.play_clip_at_point(shot, {0, 0, 100}, 1.f, 1.f, -1, far);
    ASSERT_NE(played.last(), nullptr);
    EXPECT_EQ(played.last()->rolloff, far);
    EXPECT_EQ(played.last()->spatial_blend, 1.f);

    AudioSource& call = source("Deer");
    call.spatial_blend = 1;
    call.min_distance = 30;
    call.max_distance = 220;
    call.rolloff_curve = RolloffCurve::linear;
    call.play();
    EXPECT_EQ(played.last()->rolloff, (Rolloff{30, 220, RolloffCurve::linear}));
    call.max_distance = 150;
    // The change was made on the source alone; this step lets the system carry it to the voice
    // already playing. Voices stand in start order, so the last one is Deer's.
    run(frame);
    const Voice* v = audio.find(audio.voices().back().id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->rolloff, (Rolloff{30, 150, RolloffCurve::linear}));

    // A number that names no curve, as scene data may hold: said once, naming the source.
    MemoryLogSink log;
    AudioSource& odd = source("Odd");
    odd.rolloff_curve = RolloffCurve(7);
    odd.play();
    odd.play_one_shot(shot);
    EXPECT_EQ(log.count("AudioSource on Odd: rolloff 7 is neither 0 (inverse) nor 1 (linear); it fades as inverse"), 1);
    // The inverse curve gives 1/40 at a distance of 40, which fits a minimum distance of 1; Odd
    // sets none itself.
    EXPECT_FLOAT_EQ(odd.rolloff().gain(40), 1.f / 40);
}

TEST_F(Sound, OneShotsPlayOverTheClipAndEndByThemselves) {
    AudioSource& s = source("Gun");
    s.volume = 0.5f;
    // The source's volume and the call's are multiplied: 0.5 * 0.5 = 0.25. The source's own clip
    // isn't started, so is_playing stays false although there is a voice.
    s.play_one_shot(make_tone("click", 880, 0.2), 0.5f);
    EXPECT_FALSE(s.is_playing());
    ASSERT_NE(played.last(), nullptr);
    EXPECT_EQ(played.last()->kind, SoundKind::one_shot);
    EXPECT_FLOAT_EQ(played.last()->volume, 0.25f);
    EXPECT_EQ(audio.voices().size(), 1u);
    run(0.25);
    EXPECT_TRUE(audio.voices().empty());
}

// Voices that end in the same frame all go, each reported once; the ones still playing keep
// the order they started in, and each source still knows its own.
TEST_F(Sound, VoicesEndingTogetherLeaveTheRestInStartOrder) {
    const double lengths[] = {0.3, 1.0, 0.2, 1.0, 0.3, 0.6};
    std::vector<AudioSource*> sources;
    for (double length : lengths) {
        AudioSource& s = source("Source " + std::to_string(sources.size()));
        s.clip = make_tone("tone", 440, length);
        s.play();
        sources.push_back(&s);
    }
    // By 0.35 the tones of 0.3, 0.2 and 0.3 seconds are over: three stops, with sources 1, 3 and 5
    // left.
    run(0.35);
    EXPECT_EQ(played.stopped(), 3u);
    std::vector<std::string> left;
    for (const Voice& v : audio.voices()) left.push_back(v.source->game_object().name());
    EXPECT_EQ(left, (std::vector<std::string>{"Source 1", "Source 3", "Source 5"}));
    for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(sources[i]->is_playing(), lengths[i] > 0.35) << i;
    // Source 3 is stopped by hand and source 5 ends at 0.6, before the total of 0.65. With the
    // three from before that makes 5 stops.
    sources[3]->stop();
    run(0.3);
    left.clear();
    for (const Voice& v : audio.voices()) left.push_back(v.source->game_object().name());
    EXPECT_EQ(left, (std::vector<std::string>{"Source 1"}));
    EXPECT_EQ(played.stopped(), 5u);
}

TEST_F(Sound, PlayOnAwakeStartsWithTheObjectAndDisablingStops) {
    GameObject& o = world.create_object("Radio");
    // Inactive first, so that the clip and loop are set before the component wakes. Waking is what
    // starts the sound, as no play is called here.
    o.set_active(false);
    auto& s = o.add_component<AudioSource>();
    s.clip = shot;
    s.loop = true;
    o.set_active(true);
    EXPECT_TRUE(s.is_playing());
    run(2.0);
    EXPECT_TRUE(s.is_playing()); // looping
    o.set_active(false);
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(Sound, RandomClipsAreEvenAndRepeatableWithASeed) {
    ClipList voices = {make_silence("a", 1), make_silence("b", 1), make_silence("c", 1)};
    audio.seed(11);
    std::vector<std::string> first;
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        first.push_back(audio.random_clip(voices)->name);
        seen.insert(first.back());
    }
    EXPECT_EQ(seen.size(), 3u);
    // The same seed has to bring back the same 30 picks in the same order.
    audio.seed(11);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(audio.random_clip(voices)->name, first[std::size_t(i)]);
    EXPECT_EQ(audio.random_clip({}), nullptr);
}

TEST(AudioClips, MadeClipsSurviveAWavRoundTrip) {
    auto tone = make_tone("beep", 1000, 0.25, 0.5f, 22050);
    auto file = std::filesystem::temp_directory_path() / "brannoch_beep_test.wav";
    write_wav_file(file, *tone);
    auto back = load_wav_file(file);
    // Removed before the checks, so a failed one leaves no file behind.
    std::filesystem::remove(file);
    EXPECT_EQ(back->sample_rate, 22050);
    EXPECT_EQ(back->samples.size(), tone->samples.size());
    // 0.25 * 22050 is 5512.5, not a whole number of samples, so the length may be off by up to
    // one.
    EXPECT_NEAR(back->length_seconds(), 0.25, 1.0 / 22050);
    EXPECT_NEAR(back->samples[100], tone->samples[100], 1e-4f);
}

} // namespace
