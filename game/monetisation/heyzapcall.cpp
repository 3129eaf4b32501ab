/*
 * Stores the player's consent answer and sells character unlocks for coins, with the stored
 * preferences as the only state shared between the handlers. Consent of 1 hides the prompt on
 * later runs, and withdrawing it stores 0 and shows the prompt again.
 */
#include "game/monetisation/heyzapcall.hpp"

#include "engine/app/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/store/player_prefs.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

namespace {
constexpr std::int32_t prices[] = {240, 300, 400, 450, 500};
}

// Unlock 1 costs 240 and unlock 5 costs 500; a number outside 1 to 5 gives 0 instead of reading
// past the table.
std::int32_t HEYZAPCALL::price_of(int unlock) { return unlock >= 1 && unlock <= 5 ? prices[unlock - 1] : 0; }

void HEYZAPCALL::on_first_run() {
    if (prefs::get_int(GDPR) == 1)
        if (auto* g = gdprscence.get()) g->set_active(false);
}

void HEYZAPCALL::IACCEPT() {
    prefs::set_int(GDPR, 1);
    if (auto* g = gdprscence.get()) g->set_active(false);
}

void HEYZAPCALL::RejectGdpr() {} // what shows next is scene data

void HEYZAPCALL::yesfromrejectiongdp() {
    if (auto* g = gdprscence.get()) g->set_active(true);
    prefs::set_int(GDPR, 0);
}

void HEYZAPCALL::nofromrejectiongdp() {}

void HEYZAPCALL::PRIVACYPOLICY() { engine::Application::get().open_url(privacyPolicyURL); }

// With 450 coins, unlock(3) costs 400, stores 3 under "Charlocknew3" and leaves 50. A balance
// equal to the price is enough; a smaller one returns before anything is written.
void HEYZAPCALL::unlock(int n) {
    const std::int32_t price = price_of(n);
    prefs::WriteGroup group; // the mark and the payment, or neither
    if (prefs::get_int(COINS) < price) return;
    prefs::set_int(CHARLOCK + std::to_string(n), n);
    prefs::add_int(COINS, -price);
}

// The unlock number is one less than the character number in the handler's name, and it selects
// both the price and the stored key.
void HEYZAPCALL::buychar2() { unlock(1); }
void HEYZAPCALL::buychar3() { unlock(2); }
void HEYZAPCALL::buychar4() { unlock(3); }
void HEYZAPCALL::buychar5() { unlock(4); }
void HEYZAPCALL::buychar6() { unlock(5); }

} // namespace game
