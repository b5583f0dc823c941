#pragma once
// The spin of a track's coins: one endless turn that every coin follows, at its own angle, instead
// of one action a coin (a long track holds some thirty, most of them off screen).
#include <vector>

#include "base/Ref.h"
#include "scene/Node.h"

class CoinSpin : public rl::Node {
public:
    static CoinSpin* create();
    // From now on the coin turns with the spin, keeping the angle it has now relative to it.
    void add(rl::Node* coin);
    // Turning the spin turns every coin still in the scene; those gone are let go.
    void setRotation(float degrees) override;
    std::size_t coinCount() const { return coins_.size(); }

    CoinSpin() = default;

private:
    struct Coin {
        rl::RefPtr<rl::Node> node;
        float offset;  // its angle less the spin's when it joined
    };
    std::vector<Coin> coins_;
};
