// Consent handlers and character unlocks.

#include "tests/game/monetisation/monetisation_fixture.hpp"

#include "engine/app/application.hpp"
#include "game/monetisation/heyzapcall.hpp"
#include "game/monetisation/panels.hpp"

using game::HEYZAPCALL;
using namespace monetisation_test;

namespace {

// Adds the prompt and the handler component on top of Adverts. gdprscence is set in the
// constructor, before a test steps its first frame, so whatever the component does at its start
// already finds the prompt.
struct Consent : Adverts {
    engine::GameObject& prompt = world.create_object("GDPR");
    HEYZAPCALL& h = make<HEYZAPCALL>("HEYZAPCALL");
    Consent() { h.gdprscence = &prompt; }
};

TEST_F(Consent, AcceptingStoresOneAndHidesThePromptTheRejectionsYesStoresZeroAndShowsIt) {
    frames();
    EXPECT_TRUE(prompt.active_self()) << "no stored consent: the prompt stays";
    // Rejecting and then backing out must write nothing. has_key is checked rather than the value
    // because a stored 0 would be a recorded answer, while here the question is still open.
    h.RejectGdpr();
    h.nofromrejectiongdp();
    EXPECT_FALSE(store->has_key("GDPR"));
    EXPECT_TRUE(prompt.active_self());
    h.IACCEPT();
    EXPECT_EQ(store->get_int("GDPR"), 1);
    EXPECT_FALSE(prompt.active_self());
    h.yesfromrejectiongdp();
    EXPECT_EQ(store->get_int("GDPR"), 0) << "even after consent was given";
    EXPECT_TRUE(prompt.active_self());
}

TEST_F(Consent, OnlyAStoredOneHidesThePromptAtTheStart) {
    // Only the exact value 1 counts as consent. 2 and -1 rule out a plain non-zero test, and 0,
    // the value the rejection's yes stores, brings the prompt back.
    for (int stored : {1, 0, 2, -1}) {
        SCOPED_TRACE(stored);
        // A new world for each value makes the component go through its start again. The store is
        // shared between the rounds, so the value is written before the step that reads it.
        engine::World w;
        store->set_int("GDPR", stored);
        engine::GameObject& p = w.create_object("GDPR");
        auto& c = w.create_object("HEYZAPCALL").add_component<HEYZAPCALL>();
        c.gdprscence = &p;
        w.step(frame);
        EXPECT_EQ(p.active_self(), stored != 1);
    }
}

TEST_F(Consent, ThePrivacyPolicyOpensOurConfiguredAddress) {
    // Application is one object for the whole process, so its list of opened addresses is emptied
    // before and after; otherwise entries would leak between tests.
    engine::Application::get().reset();
    h.privacyPolicyURL = "https://brannoch.example/privacy";
    h.PRIVACYPOLICY();
    EXPECT_EQ(engine::Application::get().opened(), std::vector<std::string>{"https://brannoch.example/privacy"});
    h.privacyPolicyURL = "file:///etc/passwd"; // bad data opens nothing
    h.PRIVACYPOLICY();
    EXPECT_EQ(engine::Application::get().opened().size(), 1u);
    engine::Application::get().reset();
}

TEST_F(Consent, EachUnlockChargesItsPriceAndMarksItsCharacterOnlyWhenTheCoinsCoverIt) {
    struct Row {
        // The lambdas in the table capture nothing, so they convert to plain function pointers and
        // one loop can drive all the handlers.
        void (*buy)(HEYZAPCALL&);
        int price;
        const char* key;
        int value;
    };
    const Row rows[] = {{[](HEYZAPCALL& x) { x.buychar2(); }, 240, "Charlocknew1", 1},
                        {[](HEYZAPCALL& x) { x.buychar3(); }, 300, "Charlocknew2", 2},
                        {[](HEYZAPCALL& x) { x.buychar4(); }, 400, "Charlocknew3", 3},
                        {[](HEYZAPCALL& x) { x.buychar5(); }, 450, "Charlocknew4", 4},
                        {[](HEYZAPCALL& x) { x.buychar6(); }, 500, "Charlocknew5", 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        store->delete_all();
        // A second balance that must stay untouched: a handler that charged TOTAL_STARS instead of
        // coins would change this number.
        store->set_int("TOTAL_STARS", 123456);
        // One coin short, for example 239 against a price of 240, must neither charge nor mark.
        // The exact price must succeed and leave 0, so the comparison includes equality.
        store->set_int("coins", r.price - 1);
        r.buy(h);
        EXPECT_EQ(store->get_int("coins"), r.price - 1);
        EXPECT_FALSE(store->has_key(r.key));
        store->set_int("coins", r.price);
        r.buy(h);
        EXPECT_EQ(store->get_int("coins"), 0);
        EXPECT_EQ(store->get_int(r.key), r.value);
        // Again, with enough: charged again, the same mark.
        store->set_int("coins", 2 * r.price + 7);
        // There is no check for an earlier purchase: with 2 * 240 + 7 = 487 coins the second call
        // leaves 247.
        r.buy(h);
        EXPECT_EQ(store->get_int("coins"), r.price + 7);
        EXPECT_EQ(store->get_int(r.key), r.value);
        EXPECT_EQ(store->get_int("TOTAL_STARS"), 123456) << "the shop's coins are not these";
        // The three keys are coins, TOTAL_STARS and the character's own. The count holds because
        // delete_all empties the store at the start of each row.
        EXPECT_EQ(store->all().size(), 3u) << "nothing else written";
    }
}

TEST_F(Adverts, ThePanelSwitchAndTheBalanceLabel) {
    engine::GameObject& a = world.create_object("A");
    engine::GameObject& b = world.create_object("B");
    b.set_active(false);
    auto& s = make<game::PanelSwitch>("Switch");
    s.hide = {&a};
    s.show = {&b};
    s.Switch();
    EXPECT_FALSE(a.active_self());
    EXPECT_TRUE(b.active_self());

    engine::Text& t = world.create_object("Label", nullptr, true).add_component<engine::Text>();
    store->set_int("coins", 77);
    engine::GameObject& lo = world.create_object("Balance");
    // The object is inactive while label and prefix are filled in, so that activation finds both
    // set. The text is then right at once, without a frame being stepped.
    lo.set_active(false);
    auto& label = lo.add_component<game::StoredValueLabel>();
    label.label = &t;
    label.prefix = "Coins: ";
    lo.set_active(true);
    EXPECT_EQ(t.text(), "Coins: 77");
    store->set_int("coins", 5);
    label.Refresh();
    EXPECT_EQ(t.text(), "Coins: 5");
}

} // namespace
