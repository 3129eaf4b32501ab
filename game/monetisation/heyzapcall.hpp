#pragma once
// The consent prompt's handlers and the five character unlocks, bound to controls in the
// scene data. No handler plays a click sound.

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
}

namespace game {

class HEYZAPCALL : public engine::Component {
public:
    engine::Ref<engine::GameObject> gdprscence;
    // Our privacy-policy page; scene data configures it.
    std::string privacyPolicyURL = "https://brannoch.example/privacy";

    static constexpr const char* GDPR = "GDPR";
    static constexpr const char* COINS = "coins";
    static constexpr const char* CHARLOCK = "Charlocknew";

    void on_first_run() override;

    void IACCEPT();
    void RejectGdpr();
    void yesfromrejectiongdp();
    void nofromrejectiongdp();
    void PRIVACYPOLICY();

    void buychar2();
    void buychar3();
    void buychar4();
    void buychar5();
    void buychar6();

    // Price in "coins" of unlock n (1 to 5: the handlers buychar2 to buychar6).
    static std::int32_t price_of(int unlock);

private:
    void unlock(int n);
};

} // namespace game
