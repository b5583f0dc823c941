// The contacts the last world step recorded: pickups taken, goods dropped, and hits on the
// rider's head and body, which beyond what his gear allows wreck the bike.
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "audio/Audio.h"
#include "base/Log.h"
#include "hud/mainSceneHud.h"
#include "race/ContactListener.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr int kMaxActedOn = 6;  // bodies to act on in one frame; later records are dropped

bool isHazard(int tag) { return tag == 33 || tag == 37 || tag == 38 || tag == 40; }
bool isRiderHitPart(int tag) { return tag == 4 || tag == 5; }
bool isGoods(int tag) { return tag >= 12 && tag <= 20; }
bool isPickup(int tag) { return tag >= 8 && tag <= 11; }
bool isBikePart(int tag) { return tag >= 1 && tag <= 7; }

int g_lostGoodsMark;  // the link of a lost goods item

const char* const kCries[] = {"cry2.mp3", "cry3.mp3", "cry6.mp3", "cry7.mp3", "cry8.mp3"};
const int kPickupPoints[] = {50, 75, 100, 200};
const int kPickupCoins[] = {5, 10, 15, 20};
}  // namespace

bool mainSceneLayer::isGoodsLost(const Box2DSprite* item) { return item->link == &g_lostGoodsMark; }

void mainSceneLayer::markGoodsLost(Box2DSprite* item) { item->link = &g_lostGoodsMark; }

void mainSceneLayer::handleCollision() {
    if (!contactListener || raceOver) return;
    const bool destroyed = !moto || moto->Destroyed();
    // The terrain and the level's fixed bodies; the walls are not ground.
    auto isWorldBody = [this](const b2Body* b) {
        return b == groundBody || b == groundEdgeBody || b == moduleBody;
    };

    b2Body* acted[kMaxActedOn];
    int actedCount = 0;
    for (int i = 0; i < contactListener->count && actedCount < kMaxActedOn; ++i) {
        const ContactListener::Record& rec = contactListener->records[i];
        b2Body* a = rec.fixtureA->GetBody();
        b2Body* b = rec.fixtureB->GetBody();
        Box2DSprite* sa = Box2DSprite::fromBody(a);
        Box2DSprite* sb = Box2DSprite::fromBody(b);
        const int ta = sa ? sa->getTag() : 0, tb = sb ? sb->getTag() : 0;
        auto act = [&](b2Body* body) {
            if (actedCount < kMaxActedOn) acted[actedCount++] = body;
        };
        if (isWorldBody(a) && sb) {
            if (isGoods(tb)) act(b);
            if (isRiderHitPart(tb)) riderHit();
        }
        if (isWorldBody(b) && sa) {
            if (isGoods(ta)) act(a);
            if (isRiderHitPart(ta)) riderHit();
        }
        if (sa && sb) {
            if (isBikePart(ta) && isPickup(tb) && !destroyed) act(b);
            if (isBikePart(tb) && isPickup(ta) && !destroyed) act(a);
            if (isHazard(ta) && isRiderHitPart(tb)) riderHit();
            if (isHazard(tb) && isRiderHitPart(ta)) riderHit();
        }
    }

    // The same body may have come up in several records: each acts once.
    for (int i = 1; i < actedCount; ++i)  // a handful: insertion sort by address
        for (int j = i; j > 0 && std::less<b2Body*>()(acted[j], acted[j - 1]); --j)
            std::swap(acted[j], acted[j - 1]);
    GameManager* gm = GameManager::sharedGameManager();
    for (int i = 0; i < actedCount; ++i) {
        if (i > 0 && acted[i] == acted[i - 1]) continue;
        b2Body* body = acted[i];
        Box2DSprite* s = Box2DSprite::fromBody(body);
        if (!s) continue;
        const int tag = s->getTag();
        if (isGoods(tag)) {
            if (isGoodsLost(s)) continue;
            markGoodsLost(s);
            rl::Audio::instance().playEffect("drop.mp3");
            if (goodsLeft > 0) --goodsLeft;
        } else if (isPickup(tag)) {
            raceBodies.destroy(world, body);
            rl::Audio::instance().playEffect("star.mp3");
            score += kPickupPoints[tag - 8];
            const int coins = kPickupCoins[tag - 8];
            GameState::sharedGameState()->incCoins(coins);
            gm->raceCoins += coins;
            // The message goes by the bike, where the player looks, not the coin that is gone.
            if (hud)
                hud->ChangeCoins(screenPointOf(moto ? static_cast<const rl::Node*>(moto.get()) : s), coins);
            s->body = nullptr;
            removeChild(s, true);
        }
    }
    // Unread records go as well: a full list ends the frame's contacts.
    contactListener->count = 0;
}

void mainSceneLayer::recordPickupContacts() {
    if (!contactListener || !moto || raceOver) return;
    b2Body* parts[9] = {moto->body, moto->rearWheelBody, moto->frontWheelBody};
    static_assert(std::size(parts) <= RaceBodies::kMaxRadii);
    int partCount = 3;
    for (const auto* p : {&moto->riderHead, &moto->riderBody, &moto->riderArmUp, &moto->riderArmDown,
                          &moto->riderLegUp, &moto->riderLegDown})
        if (*p && (*p)->body) parts[partCount++] = (*p)->body;
    // Most frames no coin is anywhere near: a loose box round the bike's parts finds that cheaply,
    // and only coins inside it are measured against the bike's exact box.
    raceBodies.refresh(world);
    b2AABB reach;
    if (!raceBodies.reachOf(parts, partCount, reach)) return;
    const std::vector<b2Body*>& near = raceBodies.pickupsMeeting(reach);
    if (near.empty()) return;
    // One box round the whole bike rules out nearly every coin at once; the box of each part's
    // fixture then spares the exact test of the parts the coin is nowhere near.
    constexpr int kMaxPartFixtures = 32;
    struct PartFixture {
        b2Fixture* fixture;
        b2AABB box;
        int part;
    };
    PartFixture fixtures[kMaxPartFixtures];
    int fixtureCount = 0;
    bool boxesComplete = true;  // all fixtures' boxes kept (a bike of more parts tests every one)
    b2AABB bike;
    bike.lowerBound = bike.upperBound = b2Vec2_zero;
    bool any = false;
    for (int i = 0; i < partCount; ++i) {
        if (!parts[i]) continue;
        for (b2Fixture* f = parts[i]->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB whole;  // all of the fixture's children
            whole.lowerBound = whole.upperBound = b2Vec2_zero;
            for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, parts[i]->GetTransform(), c);
                if (c == 0)
                    whole = box;
                else
                    whole.Combine(box);
                if (any) {
                    bike.Combine(box);
                } else {
                    bike = box;
                    any = true;
                }
            }
            if (fixtureCount < kMaxPartFixtures && f->GetShape()->GetChildCount() > 0)
                fixtures[fixtureCount++] = {f, whole, i};
            else
                boxesComplete = false;
        }
    }
    if (!any) return;
    // The exact test counts shapes a hair apart as touching: the boxes rule out only beyond that.
    constexpr float kTouchSlack = 1e-4f;
    for (b2Body* coin : near) {
        if (coin->IsEnabled()) continue;
        Box2DSprite* s = Box2DSprite::fromBody(coin);
        b2Fixture* cf = coin->GetFixtureList();
        if (!s || !isPickup(s->getTag()) || !cf) continue;
        b2AABB box;
        cf->GetShape()->ComputeAABB(&box, coin->GetTransform(), 0);
        if (!b2TestOverlap(box, bike)) continue;
        b2AABB reachOfCoin = box;
        reachOfCoin.lowerBound -= b2Vec2(kTouchSlack, kTouchSlack);
        reachOfCoin.upperBound += b2Vec2(kTouchSlack, kTouchSlack);
        auto record = [&](int part, b2Fixture* f) {
            if (b2TestOverlap(cf->GetShape(), 0, f->GetShape(), 0, coin->GetTransform(),
                              parts[part]->GetTransform()) &&
                contactListener->count < ContactListener::kMaxContacts)
                contactListener->records[contactListener->count++] = {f, cf};
        };
        if (boxesComplete) {
            for (int k = 0; k < fixtureCount; ++k)
                if (b2TestOverlap(fixtures[k].box, reachOfCoin))
                    record(fixtures[k].part, fixtures[k].fixture);
        } else {
            for (int i = 0; i < partCount; ++i) {
                if (!parts[i]) continue;
                for (b2Fixture* f = parts[i]->GetFixtureList(); f; f = f->GetNext()) record(i, f);
            }
        }
    }
}

void mainSceneLayer::riderHit() {
    ++riderHits;
    rl::log("ridercollide:%d", riderHits);
    if (!moto || moto->messedUp || moto->Destroyed() || raceOver) return;
    if (riderHits <= GameManager::getRiderPretect()) return;
    // The bike is wrecked by its own state update later in this frame.
    moto->messedUp = true;
    rl::Audio::instance().playEffect(kCries[std::rand() % 5]);
    if (GameState::sharedGameState()->decCoins(20) < 0)
        rl::log("No nomey pay for repairing.");
    else if (hud)
        hud->ChangeCoins(screenPointOf(moto.get()), -20);
}
