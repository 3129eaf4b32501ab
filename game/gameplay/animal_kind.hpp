#pragma once
// On an animal's root: the kind it is ("deer", "boar", "wolf"), as the trophy log names it.

#include <string>

#include "engine/core/component.hpp"

namespace game {

class AnimalKind : public engine::Component {
public:
    std::string_view type_name() const override { return "AnimalKind"; }
    std::string kind;
};

} // namespace game
