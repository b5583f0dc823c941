// What contacts do in a real race: coins paid once however many parts touch them, none after a
// wreck, rider hits only for the head and body against the ground and hazards (never the walls),
// the gear's protection and the repair charge, and a contact buffer that never overflows.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/Audio.h"
#include "hud_rig.h"
#include "race/ContactListener.h"

using hudtest::messageSaying;

class ContactsTest : public HudRaceTest {
protected:
    // A sprite of kind `tag` with a static body: a circle of `radius` metres (a sensor, as coins
    // are) or a box, at a world point in pixels.
    Box2DSprite* addObject(int tag, rl::Vec2 at, float radius, bool sensor) {
        Box2DSprite* s = Box2DSprite::spriteWithFile(tag >= 8 && tag <= 11 ? "reward.png" : "stone1.png");
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        b2BodyDef bd;
        bd.position.Set(at.x / 32, at.y / 32);
        b2Body* body = race()->world->CreateBody(&bd);
        s->attachBody(body);
        s->setPosition(at);
        race()->addChild(s, 0, tag);
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.isSensor = sensor;
        body->CreateFixture(&fd);
        return s;
    }
    // A contact as the world records it, waiting for the next frame's judgement.
    void record(b2Fixture* a, b2Fixture* b) {
        ContactListener* l = race()->contactListener;
        ASSERT_LT(l->count, ContactListener::kMaxContacts);
        l->records[l->count++] = {a, b};
    }
    static b2Fixture* fixtureOf(const Box2DSprite* s) { return s->body->GetFixtureList(); }
    // The bike or rider part of a tag (1 chassis … 7 leg).
    Box2DSprite* part(int tag) const {
        MotorCycle* m = bike();
        switch (tag) {
            case 1:
                return m;
            case 2:
                return m->rearWheelSprite.get();
            case 3:
                return m->frontWheelSprite.get();
            case 4:
                return m->riderHead.get();
            case 5:
                return m->riderBody.get();
            case 6:
                return m->riderArmUp.get();
            default:
                return m->riderLegUp.get();
        }
    }
    // A race settled on the ground, its rider untouched so far, the purse holding the setup's coins
    // (a coin of the scatter may lie at the start).
    void startSettled(const RaceSetup& s) {
        start(s);
        frames(30);
        ASSERT_FALSE(bike()->Destroyed());
        ASSERT_EQ(race()->riderHits, 0);
        profile()->coins = s.coins;
        gm()->raceCoins = 0;
    }
    // Hits of the head on the ground, all judged in one frame.
    void headHits(int n) {
        for (int i = 0; i < n; ++i) record(fixtureOf(part(4)), race()->groundEdgeBody->GetFixtureList());
        frames(1);
    }
};

TEST_F(ContactsTest, ACoinTouchedByManyPartsInOneStepPaysOnce) {
    RaceSetup s = setupFor(1);
    s.coins = 7;
    startSettled(s);
    // A coin as large as the bike: wheels, chassis and the whole rider touch it in the same step.
    const rl::Vec2 at = bike()->getPosition();
    Box2DSprite* coin = addObject(9, at, 3.0f, true);
    coin->retain();
    race()->score = 0;
    frames(1);  // the step records the contacts
    EXPECT_GE(race()->contactListener->count, 2);
    frames(1);  // the next frame judges them
    EXPECT_EQ(race()->score, 75);
    EXPECT_EQ(profile()->getCoins(), 17);
    EXPECT_EQ(gm()->raceCoins, 10);
    EXPECT_EQ(coin->body, nullptr);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(rl::Audio::instance().lastEffect(), "star.mp3");
    int shown = 0;
    for (rl::LabelTTF* l : hudtest::messages(hud())) shown += l->getString() == "+10 COINS";
    EXPECT_EQ(shown, 1) << "one message";
    coin->release();

    // The same from recorded contacts: the front wheel and the leg, in either order of fixtures.
    Box2DSprite* second = addObject(8, {at.x + 400, at.y + 300}, 0.3f, true);
    record(fixtureOf(part(3)), fixtureOf(second));
    record(fixtureOf(second), fixtureOf(part(7)));
    frames(1);
    EXPECT_EQ(race()->score, 125);
    EXPECT_EQ(profile()->getCoins(), 22);
    EXPECT_EQ(gm()->raceCoins, 15);
    EXPECT_EQ(race()->contactListener->count <= ContactListener::kMaxContacts, true);
}

TEST_F(ContactsTest, CoinsTouchedAfterAWreckStayWhereTheyAre) {
    RaceSetup s = setupFor(1);
    s.coins = 40;
    startSettled(s);
    bike()->messedUp = true;  // the wreck a rider hit asks for
    frames(1);
    ASSERT_TRUE(bike()->Destroyed());
    const int coins = profile()->getCoins();
    race()->score = 0;
    Box2DSprite* coin = addObject(11, bike()->getPosition(), 3.0f, true);
    frames(60);
    EXPECT_NE(coin->body, nullptr);
    EXPECT_EQ(coin->getParent(), race());
    EXPECT_EQ(race()->score, 0);
    EXPECT_EQ(profile()->getCoins(), coins);
    EXPECT_EQ(gm()->raceCoins, 0);
}

TEST_F(ContactsTest, TheGearTakesItsShareOfHitsAndTheNextOneWrecksAndCostsARepair) {
    struct Case {
        int gear, coins, hits;
        bool wrecked;
        int coinsAfter;
        bool noMoney;
    } cases[] = {
        {0, 50, 1, true, 30, false},  {0, 15, 1, true, 15, true},    {1, 50, 10, false, 50, false},
        {1, 50, 11, true, 30, false}, {1, 50, 12, true, 30, false},  {2, 50, 20, false, 50, false},
        {2, 50, 21, true, 30, false}, {3, 50, 50, false, 50, false}, {3, 50, 51, true, 30, false},
        {1, 20, 11, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gear " + std::to_string(c.gear) + ", " + std::to_string(c.hits) + " hits, " +
                     std::to_string(c.coins) + " coins");
        statetest::LogRecorder log;
        RaceSetup s = setupFor(1);
        s.gear = c.gear;
        s.coins = c.coins;
        startSettled(s);
        const int effects = rl::Audio::instance().effectsPlayed();
        headHits(c.hits);
        EXPECT_EQ(race()->riderHits, c.hits);
        EXPECT_TRUE(log.has("ridercollide:" + std::to_string(c.hits)));
        EXPECT_EQ(bike()->Destroyed(), c.wrecked);
        EXPECT_EQ(profile()->getCoins(), c.coinsAfter);
        EXPECT_EQ(log.has("No nomey pay for repairing."), c.noMoney);
        EXPECT_EQ(messageSaying(hud(), "-20 COINS") != nullptr, c.wrecked && !c.noMoney);
        // A wreck plays one cry, then the bike's own explosion; hits after it play nothing.
        EXPECT_EQ(rl::Audio::instance().effectsPlayed() - effects, c.wrecked ? 2 : 0);
        // The wreck ends the race on the next frame and is not charged again.
        frames(5);
        EXPECT_EQ(race()->raceOver, c.wrecked);
        EXPECT_EQ(profile()->getCoins(), c.coinsAfter);
        EXPECT_EQ(log.count("No nomey pay for repairing."), c.noMoney ? 1 : 0);
    }
}

TEST_F(ContactsTest, OnlyHeadAndBodyAreHurtAndOnlyByGroundAndHazards) {
    RaceSetup s = setupFor(1);
    s.gear = 3;  // room for every hit below
    startSettled(s);
    // Far from the bike and from each other, so nothing touches them but the test.
    float x = 1500;
    auto object = [&](int tag) { return addObject(tag, {x += 100, 900}, 0.4f, false); };

    // A fixture of the ground anchor body and of the module body count as ground, the walls never.
    b2CircleShape dot;
    dot.m_radius = 0.2f;
    dot.m_p.Set(60, 40);
    b2Fixture* anchor = race()->groundBody->CreateFixture(&dot, 0);
    dot.m_p.Set(70, 40);
    b2Fixture* module = race()->moduleBody->CreateFixture(&dot, 0);
    struct Other {
        const char* what;
        b2Fixture* fixture;
        bool hurts;  // the head or body touching it
    } others[] = {
        {"hill line", race()->groundEdgeBody->GetFixtureList(), true},
        {"ground anchor", anchor, true},
        {"module", module, true},
        {"wall", race()->wallBody->GetFixtureList(), false},
        {"log wood1 (33)", fixtureOf(object(33)), true},
        {"stone (37)", fixtureOf(object(37)), true},
        {"drum (38)", fixtureOf(object(38)), true},
        {"pumpkin (40)", fixtureOf(object(40)), true},
        {"log wood2 (34)", fixtureOf(object(34)), false},
        {"bridge plank (35)", fixtureOf(object(35)), false},
        {"box (36)", fixtureOf(object(36)), false},
        {"board (22)", fixtureOf(object(22)), false},
    };
    ASSERT_NE(race()->wallBody->GetFixtureList(), nullptr);
    for (const Other& o : others) {
        for (int tag = 1; tag <= 7; ++tag) {
            SCOPED_TRACE(std::string(o.what) + " and part " + std::to_string(tag));
            const bool hurts = o.hurts && (tag == 4 || tag == 5);
            const int before = race()->riderHits;
            record(fixtureOf(part(tag)), o.fixture);
            frames(1);
            EXPECT_EQ(race()->riderHits - before, hurts ? 1 : 0);
            record(o.fixture, fixtureOf(part(tag)));
            frames(1);
            EXPECT_EQ(race()->riderHits - before, hurts ? 2 : 0);
        }
    }
    EXPECT_FALSE(bike()->Destroyed());
}

TEST_F(ContactsTest, TheRecordBufferHoldsAtMostItsSizeAndNothingBeyond) {
    // On its own: a hundred overlapping balls begin 4950 contacts in one step.
    struct Guarded {
        std::uint64_t before[8];
        ContactListener listener;
        std::uint64_t after[8];
    };
    auto* g = new Guarded();
    for (auto& v : g->before) v = 0x5a5a5a5a5a5a5a5aull;
    for (auto& v : g->after) v = 0xa5a5a5a5a5a5a5a5ull;
    {
        b2World world(b2Vec2(0, -10));
        world.SetContactListener(&g->listener);
        b2CircleShape ball;
        ball.m_radius = 1;
        for (int i = 0; i < 100; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(0.01f * static_cast<float>(i), 0);
            world.CreateBody(&bd)->CreateFixture(&ball, 1);
        }
        world.Step(1.0f / 60, 3, 2);
        EXPECT_EQ(g->listener.count, ContactListener::kMaxContacts);
        world.Step(1.0f / 60, 3, 2);
        EXPECT_EQ(g->listener.count, ContactListener::kMaxContacts);
        world.SetContactListener(nullptr);
    }
    for (auto v : g->before) EXPECT_EQ(v, 0x5a5a5a5a5a5a5a5aull);
    for (auto v : g->after) EXPECT_EQ(v, 0xa5a5a5a5a5a5a5a5ull);
    delete g;

    // In a race that has ended the records are no longer read: the buffer fills and stays full.
    start(1);
    race()->timeLeft = 1;
    frames(62);
    ASSERT_TRUE(race()->raceOver);
    b2CircleShape ball;
    ball.m_radius = 1;
    for (int i = 0; i < 80; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(20 + 0.01f * static_cast<float>(i), 30);
        race()->world->CreateBody(&bd)->CreateFixture(&ball, 1);
    }
    frames(10);
    EXPECT_EQ(race()->contactListener->count, ContactListener::kMaxContacts);
    frames(150);  // the hand-over still comes
    EXPECT_NE(RaceFixture::runningRace(), race());
}
