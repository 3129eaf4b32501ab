// Hits, damage and deaths on targets built in code: the parts' receivers, the animal's
// DamageManager and its dead body, the two other damage receivers.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/engine_types.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/slider.hpp"
#include "game/core/game_manager.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/damage_manager1.hpp"
#include "game/gameplay/hit_events.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "game/gameplay/my_damage_script.hpp"
#include "game/registration.hpp"
#include "shooting/bullet.hpp"
#include "shooting/damage_objects.hpp"
#include "shooting/score_counter.hpp"

namespace {

// Follows a hit on one part of a target through to the damage, the death and the score it brings.
// The fixture owns a world with physics and one score counter. Its helpers build an animal, a
// launched bullet and a hand-made raycast hit, which goes straight to a part's OnHit, so no bullet
// has to fly and strike. The part hands the damage on to the DamageManager at the animal's root,
// and the tests read its health, the active objects and the counter. The two other receivers are
// called directly and read a slider. A new target gets one frame before it is hit.
constexpr double frame = 1.0 / 60.0;

// GoogleTest builds a new fixture for each test, so no animal, score or log line carries over from
// one to the next.
struct Targets : ::testing::Test {
    engine::World world;
    engine::MemoryLogSink log;
    shooting::ScoreCounter* counter = nullptr;

    void SetUp() override {
        // The type registry is global and outlives the fixture, so these registrations are
        // repeated before each test and have to bear it.
        engine::register_engine_types(engine::TypeRegistry::global());
        game::register_game_types(engine::TypeRegistry::global());
        engine::log::add_sink(&log);
        world.system<engine::Physics>();
        counter = &world.create_object("Score").add_component<shooting::ScoreCounter>();
    }
    // The log keeps a pointer to a member of this fixture, so the sink has to be taken out before
    // the fixture is destroyed.
    void TearDown() override { engine::log::remove_sink(&log); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }

    // An animal: root with the damage manager, a body and a head part, a hidden dead body.
    struct Animal {
        // These are plain pointers to what the world owns. After a kill the root and its parts
        // last only about a second of frames, so later checks have to look objects up by name.
        engine::GameObject* root;
        game::DamageManager* dm;
        game::Hit_Body* body;
        game::Hit_Head* head;
        engine::GameObject* dead;
    };
    Animal animal(int deadbodies) {
        Animal a{};
        a.root = &world.create_object("Deer");
        a.dm = &a.root->add_component<game::DamageManager>();
        a.dead = &world.create_object("Dead Deer");
        a.dead->add_component<engine::Animation>();
        a.dm->deadbodyreplace = a.dead;
        // All entries are the same object, since only their number matters here: a killing head
        // shot asks for index 2, which needs at least three.
        for (int i = 0; i < deadbodies; ++i) a.dm->deadbody.push_back(a.dead);
        engine::GameObject& body = world.create_object("Body", &a.root->transform());
        body.add_component<engine::BoxCollider>();
        a.body = &body.add_component<game::Hit_Body>();
        engine::GameObject& head = world.create_object("Head", &a.root->transform());
        // The offset gives the head a range of its own: from a bullet started 100 away it measures
        // about 100.81, while the body, at the root's position, measures 100.
        head.transform().set_local_position({0, 1.5f, 0.8f});
        head.add_component<engine::SphereCollider>().radius = 0.2f;
        a.head = &head.add_component<game::Hit_Head>();
        frames(1);
        return a;
    }
    // A bullet of `damage` fired from `distance` away.
    shooting::Bullet& bullet(int damage, float distance) {
        engine::GameObject& o = world.create_object("Bullet");
        auto& b = o.add_component<shooting::Bullet>();
        b.damage = damage;
        // The start point is what gives the bullet its range: with a distance of 55 it starts at z
        // -55, and a hit at the origin counts as 55 away.
        b.launch({0, 0, -distance}, {0, 0, 1}, 500.f, {});
        return b;
    }
    engine::RaycastHit hit_on(engine::GameObject& part) {
        engine::RaycastHit h;
        // The point is the part's own position and not a spot on its collider's surface, so
        // expected ranges follow from the positions alone.
        h.point = part.transform().position();
        h.game_object = &part;
        h.collider = part.get_component<engine::Collider>();
        return h;
    }
};

// The head takes 10 × 3, which brings 100 to 70, and the body 10 × 1, which brings 70 to 60. The
// body has to be the last one hit before distancedamage is read, as the head's longer range would
// miss the 0.01 tolerance.
TEST_F(Targets, BodyAndHeadHitsTakeTheBulletsDamageTimesTheirMultiplier) {
    Animal a = animal(3);
    auto& b = bullet(10, 100);
    a.head->OnHit(hit_on(a.head->game_object()), b);
    EXPECT_EQ(a.dm->hp, 70);
    a.body->OnHit(hit_on(a.body->game_object()), b);
    EXPECT_EQ(a.dm->hp, 60);
    EXPECT_NEAR(a.dm->distancedamage, 100.f, 0.01f);
    // Hit_Body1 only sounds and leaves a decal.
    auto& antlers = world.create_object("Antlers", &a.root->transform()).add_component<game::Hit_Body1>();
    antlers.OnHit(hit_on(antlers.game_object()), b);
    EXPECT_EQ(a.dm->hp, 60);
}

TEST_F(Targets, AKillSwapsInTheDeadBodyAndCreditsTheScoreOnceFiveTimesForTheHead) {
    Animal a = animal(3);
    // One head shot of this bullet takes 30, so hp lands exactly on 0.
    a.dm->hp = 30;
    a.dm->Score = 10;
    auto& b = bullet(10, 55);
    a.head->OnHit(hit_on(a.head->game_object()), b);
    EXPECT_FALSE(a.root->active_self());
    EXPECT_TRUE(a.dead->active_self());
    EXPECT_TRUE(log.contains("deadnimation"));
    EXPECT_TRUE(log.contains_part("Kill outside a level")); // no level in this world
    EXPECT_EQ(counter->total(), 300); // 50 × (5 + 1)
    // 70 frames are about 1.17 seconds, enough for the delayed removal of the root and for a
    // second credit to show if there were one.
    frames(70);
    EXPECT_EQ(counter->total(), 300); // once
    EXPECT_EQ(world.find_object("Deer"), nullptr); // gone after a second
    EXPECT_NE(world.find_object("Dead Deer"), nullptr);
}

// Every hit on an animal is reported once, after its damage: the part, whether it killed, the
// range and what the score counter added; a listener that leaves while a report goes round
// hears nothing more, one that joins hears the next.
TEST_F(Targets, EachHitIsReportedWithItsPartTheKillTheRangeAndThePoints) {
    // Keeps what it hears, and at its first report can take one listener out and put another in
    // while the round is still going. std::exchange clears each pointer as it is used, so later
    // reports change nothing.
    struct Heard : game::HitListener {
        std::vector<game::HitReport> reports;
        game::HitListener* leaves = nullptr;
        game::HitListener* joins = nullptr;
        void on_animal_hit(const game::HitReport& hit) override {
            reports.push_back(hit);
            auto& events = game::HitEvents::of(engine::World::current());
            if (leaves) events.forget(*std::exchange(leaves, nullptr));
            if (joins) events.listen(*std::exchange(joins, nullptr));
        }
    } first, second, late;
    auto& events = game::HitEvents::of(world);
    events.listen(first);
    events.listen(second);
    events.listen(first); // once is enough
    first.leaves = &second;
    first.joins = &late;

    Animal a = animal(3);
    a.dm->hp = 40;
    a.dm->Score = 10;
    auto& b = bullet(10, 55);
    a.body->OnHit(hit_on(a.body->game_object()), b);                                   // 30 left
    a.head->OnHit(hit_on(a.head->game_object()), b);                                   // 0: the kill
    a.head->OnHit(hit_on(a.head->game_object()), b);                                   // on the dead
    auto& antlers = world.create_object("Antlers", &a.root->transform()).add_component<game::Hit_Body1>();
    antlers.OnHit(hit_on(antlers.game_object()), b); // no damage, no report

    // A hit on the dead animal is still reported, but it neither kills nor scores, so the total
    // stays at the 300 of the kill.
    struct Want {
        game::HitPart part;
        bool kill;
        std::int64_t points;
    } want[] = {{game::HitPart::body, false, 0}, {game::HitPart::head, true, 300}, {game::HitPart::head, false, 0}};
    // A wrong count has to stop the test here, because the loop below indexes three reports.
    ASSERT_EQ(first.reports.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first.reports[i].part, want[i].part) << i;
        EXPECT_EQ(first.reports[i].kill, want[i].kill) << i;
        EXPECT_EQ(first.reports[i].points, want[i].points) << i;
        EXPECT_NEAR(first.reports[i].distance, glm::distance(glm::vec3(0, 0, -55), first.reports[i].point), 1e-3f);
    }
    EXPECT_EQ(counter->total(), 300);
    EXPECT_TRUE(second.reports.empty()); // it left while the first report went round, before its turn
    EXPECT_EQ(late.reports.size(), 2u);  // it joined during the first
    EXPECT_EQ(events.raised(), 3u);
    // The listeners are locals and die before the fixture's world does, so the two still
    // registered have to leave first.
    for (game::HitListener* l : {static_cast<game::HitListener*>(&first), static_cast<game::HitListener*>(&late)})
        events.forget(*l);
}

// The thump at the point of impact fades as the part's receiver says; a curve the data gets
// wrong is told once, naming the part, and fades as inverse.
TEST_F(Targets, TheHitSoundCarriesTheReceiversFadeAndAWrongCurveIsToldOnce) {
    Animal a = animal(3);
    a.body->Sounds = {engine::make_tone("thump", 120, 0.2)};
    a.body->SoundMinDistance = 50;
    a.body->SoundMaxDistance = 600;
    a.body->SoundRolloff = engine::RolloffCurve::linear;
    auto& b = bullet(1, 100);
    auto& heard = *world.system<engine::AudioSystem>().recorder();
    a.body->OnHit(hit_on(a.body->game_object()), b);
    ASSERT_NE(heard.last(), nullptr);
    EXPECT_EQ(heard.last()->rolloff, (engine::Rolloff{50, 600, engine::RolloffCurve::linear}));
    engine::MemoryLogSink told; // the fixture's sink is attached twice
    a.body->SoundRolloff = engine::RolloffCurve(9);
    a.body->OnHit(hit_on(a.body->game_object()), b);
    a.body->OnHit(hit_on(a.body->game_object()), b);
    EXPECT_EQ(heard.last()->rolloff, (engine::Rolloff{50, 600, engine::RolloffCurve::inverse}));
    EXPECT_EQ(told.count("Hit_Body on Deer/Body: SoundRolloff 9 is neither 0 (inverse) nor 1 (linear); it fades as inverse"), 1);
    EXPECT_FALSE(told.contains_part("One shot audio"));
}

TEST_F(Targets, WithFewerThanThreeDeadBodiesAKillingHeadShotIsCreditedTwice) {
    Animal a = animal(2);
    a.dm->hp = 30;
    auto& b = bullet(10, 55);
    a.head->OnHit(hit_on(a.head->game_object()), b);
    // Suffix 2 is not a valid index of two entries: scored at once, not yet dead.
    EXPECT_TRUE(a.root->active_self());
    EXPECT_EQ(counter->total(), 300);
    frames(1); // the per-frame check kills it with a valid index and credits again, plainly
    EXPECT_FALSE(a.root->active_self());
    // The plain credit is 60, a fifth of the 300 above: the same sum without the head's factor of
    // five.
    EXPECT_EQ(counter->total(), 300 + 60);
    // Damage to an animal already dead is not taken off, so hp stays at 0 and does not fall to
    // -10.
    a.dm->ApplyDamage(10, {}, 10.f, 0);
    EXPECT_EQ(a.dm->hp, 0);
}

// Nine hits of 10 leave 10 health and a living animal. The tenth leaves exactly 0, so death
// includes 0 and does not wait for a negative value.
TEST_F(Targets, TheTenthBodyHitBringsAHundredToZeroWhichIsDead) {
    Animal a = animal(3);
    auto& b = bullet(10, 20);
    for (int i = 0; i < 9; ++i) a.body->OnHit(hit_on(a.body->game_object()), b);
    EXPECT_TRUE(a.root->active_self());
    a.body->OnHit(hit_on(a.body->game_object()), b);
    EXPECT_EQ(a.dm->hp, 0);
    EXPECT_FALSE(a.root->active_self());
}

TEST_F(Targets, DamageManager1DiesWhenItsSliderReachesExactlyZero) {
    struct Case {
        float min;
        int damage;
        bool dies;
    } cases[] = {{0, 100, true}, {0, 250, true}, {10, 250, false}, {-50, 120, false}, {-50, 100, true}};
    for (const Case& c : cases) {
        engine::GameObject& bar_object = world.create_object("Bar", nullptr, true);
        auto& bar = bar_object.add_component<engine::Slider>();
        bar.set_max_value(100);
        bar.set_min_value(c.min);
        bar.set_value(100);
        engine::GameObject& car = world.create_object("Car");
        engine::GameObject& wheels = world.create_object("Wheels", &car.transform());
        auto& target = car.add_component<game::DamageManager1>();
        target.Health = &bar;
        target.CarToOff = &wheels;
        frames(1);
        shooting::WeaponTarget& as_target = target;
        as_target.apply_explosion_damage(c.damage);
        EXPECT_EQ(!wheels.active_self(), c.dies) << c.min << " " << c.damage;
        EXPECT_EQ(target.HP, 100 - c.damage);
    }
}

// Each bullet contact takes 12 off the bar, 100 to 88 to 76, and the first one sets check. The
// next contact with another tag then ends the tank, although 76 is left.
TEST_F(Targets, MyDamageScriptIsArmedByABulletAndFinishedByTheNextContact) {
    engine::GameObject& bar_object = world.create_object("Bar", nullptr, true);
    auto& bar = bar_object.add_component<engine::Slider>();
    bar.set_max_value(100);
    bar.set_value(100);
    engine::GameObject& tank = world.create_object("Tank");
    auto& target = tank.add_component<game::MyDamageScript>();
    target.HealthBar = &bar;
    frames(1);
    // Contacts are filled in by hand and passed straight to on_contact. The tag is the only field
    // set, and it alone tells a bullet from the ground.
    engine::Contact bullet_contact;
    bullet_contact.other_tag = "Bullet";
    target.on_contact(bullet_contact);
    EXPECT_TRUE(target.check);
    EXPECT_FLOAT_EQ(bar.value(), 88);
    target.on_contact(bullet_contact); // another bullet while health remains: only damage
    EXPECT_FLOAT_EQ(bar.value(), 76);
    engine::Contact ground;
    ground.other_tag = "Untagged";
    target.on_contact(ground);
    EXPECT_FALSE(target.check);
    // 200 frames are about 3.3 seconds, just past the delay before the tank is destroyed.
    frames(200);
    EXPECT_EQ(world.find_object("Tank"), nullptr); // destroyed 3 seconds after its death
}

} // namespace
