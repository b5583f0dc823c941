// The desktop's resting reading in a race: with no key held every frame still leans the bike a
// little, which stops its spin, so it keeps its angle in the air instead of being turned over by
// the motor.
#include <algorithm>
#include <cmath>

#include "DeviceMapper.h"
#include "director/Input.h"
#include "race_rig.h"

namespace {

bool touchesAnything(b2Body* b) {
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}

}  // namespace

class RaceFlightTest : public RaceTest {};

TEST_F(RaceFlightTest, ThrottleOnlyHoldsItsAngleThroughLevelOnesFirstFlight) {
    // Without the resting reading the bike turns by up to 0.73 rad in this flight; with it, 0.22.
    for (int startFrame : {0, 10, 20, 30}) {
        SCOPED_TRACE("throttle from frame " + std::to_string(startFrame));
        start(1);
        host::DeviceMapper mapper(rl::InputQueue::instance());
        auto frame = [&] {
            mapper.frame();
            frames(1);
        };
        for (int i = 0; i < startFrame; ++i) frame();
        fixture->holdThrottle();
        // The first flight: more than 10 frames with neither wheel nor chassis touching anything.
        int airFrames = 0;
        float takeOff = 0, turned = 0;
        for (int f = 0; f < 1200 && !race()->raceOver; ++f) {
            frame();
            const bool air = !touchesAnything(bike()->rearWheelBody) &&
                             !touchesAnything(bike()->frontWheelBody) && !touchesAnything(chassis());
            if (air) {
                if (airFrames++ == 0) {
                    takeOff = chassis()->GetAngle();
                    turned = 0;
                }
                turned = std::max(turned, std::fabs(chassis()->GetAngle() - takeOff));
            } else if (airFrames > 10) {
                break;
            } else {
                airFrames = 0;
            }
        }
        ASSERT_GT(airFrames, 10) << "no flight";
        EXPECT_LT(turned, 0.3f);
    }
}
