// The same inputs from the race start give the same ride in easy mode whatever the seed: the coin
// and tree scatter only decorates, it never changes the physics.
#include <cstdlib>

#include "race_rig.h"

class SameRideTest : public RaceTest {};

TEST_F(SameRideTest, ThrottleRidesEndAlikeUnderFiveSeeds) {
    for (int level : {1, 5, 17, 32}) {
        SCOPED_TRACE("level " + std::to_string(level));
        int reason = -1;
        long frames = -1;
        b2Vec2 at;
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            std::srand(seed);
            start(level);
            const unsigned long first = fixture->frameNumber();
            fixture->holdThrottle();
            for (int f = 0; f < 6000 && !race()->raceOver; ++f) this->frames(1);
            ASSERT_TRUE(race()->raceOver);
            const long took = static_cast<long>(race()->endFrame - first);
            if (reason < 0) {
                reason = race()->endReason;
                frames = took;
                at = chassis()->GetPosition();
                continue;
            }
            EXPECT_EQ(race()->endReason, reason);
            EXPECT_EQ(took, frames);
            EXPECT_EQ(chassis()->GetPosition().x, at.x);
            EXPECT_EQ(chassis()->GetPosition().y, at.y);
        }
    }
}
