// What a player hears, recorded as SDL's disk driver writes it (48 kHz stereo floats) from the
// sources of the real first level: each sound placed by its direction from the listener, an
// animal's steps faded with distance, a button click well under a shot, both animals of the
// level calling, and the player's effects volume applied.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "frontend/sdl_audio.hpp"
#include "game/gameplay/enemy.hpp"
#include "game/gameplay/footsteps.hpp"
#include "game/gameplay/small_behaviours.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "tests/scenarios/game_fixture.hpp"

namespace {

constexpr int rate = 48000;

double db(double x) { return x <= 1e-9 ? -180 : 20 * std::log10(x); }

// One sound as the file holds it: the loudest sample of each channel, in dBFS.
struct Burst {
    double left = -180, right = -180;
    double peak() const { return std::max(left, right); }
};

struct Heard : scenario::Game {
    std::filesystem::path file;
    frontend::SdlAudioBackend* speakers = nullptr;
    glm::vec3 ear{0.f}, right{1, 0, 0}, ahead{0, 0, 1};
    std::vector<std::uint64_t> starts; // the frame of the file each sound begins at or after

    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("brannoch-heard-" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        Game::SetUp();
        play_level(1); // a boar and a wolf
        engine::AudioSystem& audio = world().system<engine::AudioSystem>();
        // Only what the test plays reaches the speakers.
        std::vector<std::uint32_t> playing;
        for (const engine::Voice& v : audio.voices()) playing.push_back(v.id);
        for (std::uint32_t id : playing) audio.stop(id);
        auto device = std::make_unique<frontend::SdlAudioBackend>();
        ASSERT_TRUE(device->open()) << "SDL's disk audio driver did not open";
        speakers = device.get();
        audio.set_backend(std::move(device));
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        ear = cam->transform().position();
        right = glm::normalize(cam->transform().right());
        ahead = glm::normalize(glm::cross(glm::vec3(0, 1, 0), right));
        speakers->set_listener(ear, right);
    }

    void TearDown() override {
        Game::TearDown();
        std::filesystem::remove(file);
    }

    // Plays one sound, lets it end, then leaves a quarter of a second of silence in the file.
    void sound(const std::function<void()>& play) {
        starts.push_back(speakers->mixer().mixed());
        play();
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto wait_for = [&](const std::function<bool()>& done) {
            while (!done() && std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(done()) << "the audio device stopped asking for sound";
        };
        wait_for([&] { return speakers->mixer().mixed() > starts.back(); }); // the start is taken
        wait_for([&] { return speakers->mixer().playing() == 0; });
        const std::uint64_t ended = speakers->mixer().mixed();
        wait_for([&] { return speakers->mixer().mixed() >= ended + rate / 4; });
    }

    // Closes the device and splits what it wrote where each sound began (the file holds every
    // frame the mixer made, from the first).
    std::vector<Burst> recording() {
        world().system<engine::AudioSystem>().set_backend(nullptr);
        speakers = nullptr;
        std::ifstream in(file, std::ios::binary);
        std::vector<float> samples;
        float pair[2];
        while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) samples.insert(samples.end(), pair, pair + 2);
        std::vector<Burst> bursts(starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? std::size_t(starts[i + 1]) : samples.size() / 2;
            for (std::size_t f = std::size_t(starts[i]); f < end && 2 * f + 1 < samples.size(); ++f) {
                bursts[i].left = std::max(bursts[i].left, db(std::abs(samples[2 * f])));
                bursts[i].right = std::max(bursts[i].right, db(std::abs(samples[2 * f + 1])));
            }
        }
        return bursts;
    }

    // The steps of an animal, heard from `at`.
    void step_at(glm::vec3 at) {
        game::Footsteps* feet = world().find_first<game::Footsteps>();
        ASSERT_NE(feet, nullptr);
        engine::AudioSource* source = feet->get_component<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        feet->transform().set_position(at);
        source->play_one_shot(feet->clips.front(), feet->Volume);
    }

    // The call of the animal whose voice has `clip`, from `at`: it calls as it comes into the level.
    void call_at(const std::string& clip, glm::vec3 at) {
        for (game::RandomVoice* voice : world().find_all<game::RandomVoice>()) {
            if (voice->audioSources.empty() || voice->audioSources.front()->name != clip) continue;
            engine::GameObject& o = voice->game_object();
            o.set_active(false);
            o.transform().set_position(at);
            o.set_active(true);
            return;
        }
        FAIL() << "no animal in the level calls with " << clip;
    }
};

TEST_F(Heard, SourcesArePlacedByDirectionStepsFadeAndClicksStayUnderAShot) {
    sound([&] { step_at(ear + right * 50.f); });
    sound([&] { step_at(ear - right * 50.f); });
    sound([&] { step_at(ear + ahead * 5.f); });
    sound([&] { gm().buttonSound->play(); });
    shooting::Gun* gun = world().find_first<shooting::GunHandler>()->current_gun();
    ASSERT_NE(gun, nullptr);
    sound([&] { gun->get_component<engine::AudioSource>()->play_one_shot(gun->fire_sound); });
    sound([&] { call_at("sounds/boar_call", ear - right * 40.f); });
    sound([&] { call_at("sounds/wolf_call", ear + right * 40.f); });
    engine::DesktopSettings half_effects;
    half_effects.effects_volume = 50;
    speakers->set_volumes(half_effects);
    sound([] {}); // the new volume is in place before the next sound
    sound([&] { gm().buttonSound->play(); });

    const std::vector<Burst> b = recording();
    ASSERT_EQ(b.size(), 9u);
    const Burst &far_right = b[0], &far_left = b[1], &near = b[2], &click = b[3], &shot = b[4], &boar = b[5],
                &wolf = b[6], &quiet_click = b[8];

    EXPECT_LE(far_right.peak(), -30) << "a step 50 m away";
    EXPECT_LE(far_left.peak(), -30) << "a step 50 m away";
    EXPECT_GE(far_right.right - far_right.left, 20) << "heard from the right";
    EXPECT_GE(far_left.left - far_left.right, 20) << "heard from the left";
    EXPECT_NEAR(near.left, near.right, 0.5) << "straight ahead sounds in the middle";
    EXPECT_GE(near.peak() - far_right.peak(), 10) << "steps fade with distance";

    EXPECT_GE(shot.peak(), -3);
    EXPECT_LE(click.peak(), shot.peak() - 10);

    EXPECT_GE(boar.peak(), -30) << "the boar calls within earshot";
    EXPECT_LE(boar.peak(), shot.peak() - 6) << "and under the shot";
    EXPECT_GE(boar.left - boar.right, 20) << "from the left";
    EXPECT_GE(wolf.peak(), -30) << "the wolf calls within earshot";
    EXPECT_LE(wolf.peak(), shot.peak() - 6) << "and under the shot";
    EXPECT_GE(wolf.right - wolf.left, 20) << "from the right";

    // Half the effects slider is a quarter of the gain: 12 dB down.
    EXPECT_NEAR(click.peak() - quiet_click.peak(), 12.04, 0.3);
}

} // namespace
