#pragma once
// The show/hide animation of a screen.

namespace game {

class ITweenBehaviour {
public:
    virtual ~ITweenBehaviour() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void CallBack_Show() = 0;
    virtual void CallBack_Hide() = 0;
};

} // namespace game
