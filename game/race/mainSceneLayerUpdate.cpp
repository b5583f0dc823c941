// The race layer while it runs: the per-frame update in its fixed order, the one-second clock,
// the camera, the layer's own draw, and the race's end.
//
// Sections: per-frame update · sprites and bodies · clock · camera · draw · the race's end
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "director/Director.h"
#include "director/TransitionFade.h"
#include "hud/mainSceneHud.h"
#include "race/ContactListener.h"
#include "race/RaceObserver.h"
#include "race/mainSceneGround.h"
#include "race/mainSceneLayer.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr float PTM = HillTerrain::PTM_RATIO;
constexpr float kDegreesPerRadian = -57.29578f;  // sprites turn clockwise, bodies counter-clockwise
constexpr int kMaxRemovalsPerFrame = 64;         // more wait for the next frame

bool isHazard(int tag) { return tag == 33 || tag == 37 || tag == 38 || tag == 40; }

const char* const kFinishBeeps[] = {"beep2.mp3", "beep4.mp3", "beep5.mp3"};
const char* const kFlipBeeps[] = {"beep.mp3", "beep3.mp3"};
}  // namespace

// ---- per-frame update

void mainSceneLayer::update(float dt) {
    GameManager* gm = GameManager::sharedGameManager();
    const bool overBefore = raceOver;
    if (observer) observer->raceUpdating(*this);
    ++updateCount;

    // 1. The end checks: finish, time out, crash; each ends the frame.
    if (!raceOver && moto) {
        const float bikeW = moto->getContentSize().width;
        if (finishReached()) {
            const int required = GameManager::getLevelParam(gm->currentLevel).goodsCount;
            rl::Audio::instance().playEffect(kFinishBeeps[std::rand() % 3]);
            motorSpeed = 0;
            moto->setMotorSpeed(0);
            int carried = 0;
            for (int i = 0; i < goodsCount; ++i)
                if (goods[i] && goods[i]->getPosition().x > hillOffsetX - 1.5f * bikeW) ++carried;
            if (carried < required) {
                failRace(kGoodsShort);
            } else if (moto->Destroyed()) {
                failRace(kCrash);  // a wreck on the line is no finish
            } else {
                score += 3 * timeLeft;
                endReason = kFinish;
                endFrame = rl::Director::shared()->getTotalFrames();
                checkScores();
                raceOver = true;
            }
            return;
        }
        if (timeLeft <= 0) {
            if (hud) hud->showTimeOut();
            failRace(kTimeout);
            return;
        }
        if (moto->Destroyed()) {
            failRace(kCrash);
            return;
        }
        if (isStuck()) {
            failRace(kStuck);
            return;
        }
    }

    // 2. A race that ended with time left stops the countdown.
    if (overBefore && countdownSoundId != 0 && timeLeft >= 1) {
        rl::Audio::instance().stopEffect(countdownSoundId);
        countdownSoundId = 0;
    }

    // 3, 4. The buttons of touch mode, then the contacts of the last step.
    if (gm->steerMode) checkControlButtons();
    handleCollision();
    if (!moto) return;

    // 5. The motor: pedals step the speed, which decays by 2 % a frame and never drives backwards.
    const MotoParam& mp = GameManager::getMotoParam();
    if (brakeHeld) motorSpeed += mp.speedStep;
    if (throttleHeld) motorSpeed -= mp.speedStep;
    motorSpeed = static_cast<float>(static_cast<double>(motorSpeed) * 0.98);
    motorSpeed = std::min(motorSpeed, 0.0f);
    motorSpeed = std::max(motorSpeed, -mp.maxTurns * 2 * b2_pi);
    moto->setMotorSpeed(motorSpeed);

    // 6. After the race the bike brakes hard.
    if (raceOver && !moto->Destroyed() && moto->body && moto->body->GetType() != b2_staticBody)
        moto->body->SetLinearVelocity(0.8f * moto->body->GetLinearVelocity());

    // 7. Lying on its back (up to 14° past upside down) earns 10 coins every 3 s.
    if (!moto->Destroyed()) {
        const int r = static_cast<int>(moto->getRotation());
        const int a = r % 180, b = r % 360;
        if (std::abs(a) <= 14 && std::abs(b) >= 16) {
            const int t = raceSecond();
            if (t - lastFlipBonusSecond >= 3) {
                rl::Audio::instance().playEffect(kFlipBeeps[std::rand() % 2]);
                if (hud) hud->ChangeCoins(screenPointOf(moto.get()), 10);
                GameState::sharedGameState()->incCoins(10);
                gm->raceCoins += 10;
                lastFlipBonusSecond = t;
            }
        }
    }

    // 8 to 11. The step, the sprites, the camera and the drawn ground window.
    world->Step(kStep, kVelocityIterations, kPositionIterations);
    recordPickupContacts();
    syncSprites();
    followMoto();
    resetHillVertices3();
    if (!frontTreesSettledAwayFrom(riderReach())) fadeFrontTrees(riderBox());

    // 12. A wreck of the bike's own (a fall out of the world, a twisted rider) costs a repair.
    if (moto->updateStateWithDeltaTime(dt) != 0) {
        if (GameState::sharedGameState()->decCoins(20) < 0)
            rl::log("No nomey pay for repairing.");
        else if (hud)
            hud->ChangeCoins(screenPointOf(moto.get()), -20);
    }

    // 13. The progress marker.
    if (hud && hillOffsetX > 0) hud->setWay(moto->getPosition().x / hillOffsetX);
}

// ---- sprites and bodies

void mainSceneLayer::syncSprites() {
    b2Body* removals[kMaxRemovalsPerFrame];
    int removalCount = 0;
    auto sync = [&](b2Body* b) {
        Box2DSprite* q = Box2DSprite::fromBody(b);
        if (!q) return;
        const int k = q->getTag();
        const b2Vec2 bp = b->GetPosition();
        const rl::Vec2 P{bp.x * PTM, bp.y * PTM};
        // Bike and rider sprites follow half-way, which smooths the solver's jitter.
        q->setPosition(k >= 1 && k <= 7 ? (q->getPosition() + P) * 0.5f : P);
        if (k < 8 || k > 11) q->setRotation(b->GetAngle() * kDegreesPerRadian);
        if (moto) {
            if (k == 2 && moto->rearWheelShadow) {
                moto->rearWheelShadow->setPosition(q->getPosition() + rl::Vec2{-2, 0});
                moto->rearWheelShadow->setRotation(q->getRotation());
            } else if (k == 3 && moto->frontWheelShadow) {
                moto->frontWheelShadow->setPosition(q->getPosition() + rl::Vec2{-4, 0});
                moto->frontWheelShadow->setRotation(q->getRotation());
            }
        }
        if (k == TrackObjects::kTagFloatingDrum) applyFloatingDrumBuoyancy(q, b);
        if (isHazard(k) && q->getPosition().y < 0 && removalCount < kMaxRemovalsPerFrame)
            removals[removalCount++] = b;
    };
    // Static bodies never move: their sprites are placed once, when the bodies are gathered.
    raceBodies.refresh(world);
    if (raceBodies.takeFullSync()) {
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) sync(b);
    } else {
        for (b2Body* b : raceBodies.moving()) sync(b);
    }
    for (int i = 0; i < removalCount; ++i) {
        Box2DSprite* q = Box2DSprite::fromBody(removals[i]);
        if (contactListener) contactListener->forgetBody(removals[i]);
        raceBodies.destroy(world, removals[i]);
        if (q) {
            q->body = nullptr;
            removeChild(q, true);
        }
    }
}

rl::Rect mainSceneLayer::riderBox() const {
    rl::Rect box = moto->boundingBox();
    for (const Box2DSprite* part : {moto->riderHead.get(), moto->riderBody.get()}) {
        if (!part) continue;
        const rl::Rect r = part->boundingBox();
        const float x0 = std::min(box.minX(), r.minX()), y0 = std::min(box.minY(), r.minY());
        const float x1 = std::max(box.maxX(), r.maxX()), y1 = std::max(box.maxY(), r.maxY());
        box = {x0, y0, x1 - x0, y1 - y0};
    }
    return box;
}

rl::Rect mainSceneLayer::riderReach() const {
    // However a part is turned, its box lies within its farthest corner's distance from the
    // anchor, round where the anchor is placed; the slack covers the transform's rounding.
    constexpr float kSlack = 2;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const rl::Node* part :
         {static_cast<const rl::Node*>(moto.get()), static_cast<const rl::Node*>(moto->riderHead.get()),
          static_cast<const rl::Node*>(moto->riderBody.get())}) {
        if (!part) continue;
        const rl::Size c = part->getContentSize();
        const rl::Vec2 a = part->getAnchorPoint();
        const float ax = a.x * c.width, ay = a.y * c.height;
        const float dx = std::max(std::abs(ax), std::abs(c.width - ax));
        const float dy = std::max(std::abs(ay), std::abs(c.height - ay));
        const float s = std::max(std::abs(part->getScaleX()), std::abs(part->getScaleY()));
        const float r = s * std::sqrt(dx * dx + dy * dy) + kSlack;
        rl::Vec2 at = part->getPosition();
        if (part->isIgnoreAnchorPointForPosition()) at = at + rl::Vec2{ax, ay};
        if (!any) {
            x0 = at.x - r, y0 = at.y - r, x1 = at.x + r, y1 = at.y + r;
            any = true;
            continue;
        }
        x0 = std::min(x0, at.x - r);
        y0 = std::min(y0, at.y - r);
        x1 = std::max(x1, at.x + r);
        y1 = std::max(y1, at.y + r);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

rl::Vec2 mainSceneLayer::screenPointOf(const rl::Node* node) const {
    return node->getPosition() * getScale() + getPosition();
}

// ---- clock

void mainSceneLayer::clockIt(float /*dt*/) {
    if (!raceMusicStarted) {
        GameManager::sharedGameManager()->playBgAudio(false);
        raceMusicStarted = true;
    }
    if (!raceOver) {
        --timeLeft;
        if (timeLeft == 5) {
            countdownSoundId = rl::Audio::instance().playEffect("countdown.mp3");
            if (hud) hud->AlertClock();
        }
    }
    if (timeLeft < 0) return;
    // Goods left far behind the bike count as lost.
    for (int i = 0; i < goodsCount && moto; ++i) {
        Box2DSprite* item = goods[i];
        if (!item || isGoodsLost(item)) continue;
        if (std::abs(item->getPosition().x - moto->getPosition().x) > 2 * moto->getContentSize().width) {
            markGoodsLost(item);
            if (goodsLeft > 0) --goodsLeft;
        }
    }
    if (hud) hud->setInfo(goodsLeft, timeLeft, score);
}

// ---- camera

void mainSceneLayer::followMoto() {
    if (!moto) return;
    const rl::Size win = rl::Director::shared()->getWinSize();
    const float W = win.width, H = win.height;
    const float mx = moto->getPosition().x, my = moto->getPosition().y;
    const float E = hillOffsetX;

    // The bike a quarter screen from the left; never left of 0, right of the end, or below 0.
    float tx = std::min(W / 4 - mx, 0.0f);
    tx = std::max(tx, W - E);
    const float ty = std::min(H / 2 - my, 0.0f);
    const rl::Vec2 g0 = ground ? ground->getPosition() : rl::Vec2{};
    const float gx = (tx + g0.x) / 2, gy = (ty + g0.y) / 2;
    if (ground) ground->setPosition(gx, gy);

    // High up the view zooms out; near the finish it zooms back in.
    float s;
    if (static_cast<double>(mx) > static_cast<double>(E) - 1.5 * static_cast<double>(W))
        s = getScale() * 1.03f;
    else
        s = my > 0 ? (H / 2) / my : 1.0f;
    s = std::clamp(s, 0.75f, 1.0f);
    setScale(s);
    setPosition(gx * s, gy * s);
    viewLeftX = -gx;
}

// ---- draw

void mainSceneLayer::draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t /*worldOpacity*/) {
    if (!borderSprite || hillVertexCount <= 0) return;
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->resumedFromBackground) {
        if (!raceOver && hud) hud->actionPause();
        gm->resumedFromBackground = false;
    }
    drawHillBorder(r, nodeToWorld);
}

// ---- the race's end

void mainSceneLayer::failRace(EndReason reason) {
    GameManager* gm = GameManager::sharedGameManager();
    gm->raceOutcome = 1;
    gm->failReason = reason == kCrash || reason == kStuck ? 1 : 0;
    endReason = reason;
    endFrame = rl::Director::shared()->getTotalFrames();
    runAction(
        rl::Sequence::create(rl::DelayTime::create(2.0f), rl::CallFunc::create([this] { passLevel(); })));
    raceOver = true;
    logRaceEnd(false);
}

bool mainSceneLayer::isStuck() {
    b2Body* C = moto ? moto->body : nullptr;
    if (!C) return false;
    // Upside down: the chassis turned more than a quarter turn either way (asked only when the
    // throttle is not held, which says it alone).
    const bool cannotGoOn =
        throttleHeld || std::fabs(std::remainder(C->GetAngle(), 2 * b2_pi)) > 0.5f * b2_pi;
    const b2Vec2 p = C->GetPosition();
    if (!cannotGoOn || stillFrames == 0 || std::fabs(p.x - stillAt.x) > kStuckAlong ||
        std::fabs(p.y - stillAt.y) > kStuckUpDown) {
        stillAt = p;
        stillFrames = cannotGoOn ? 1 : 0;
        return false;
    }
    return ++stillFrames >= kStuckFrames;
}

bool mainSceneLayer::finishReached() const {
    const float line = hillOffsetX - moto->getContentSize().width;
    if (moto->getPosition().x > line) return true;
    // Loose objects pushed ahead against the end cannot hold the bike off the line: the bike is
    // through when a chain of touching loose objects from it reaches past the line.
    constexpr int kMaxChain = 16;
    const b2Body* seen[kMaxChain];
    int count = 0, next = 0;
    for (const b2Body* b : {moto->body, moto->frontWheelBody, moto->rearWheelBody})
        if (b && count < kMaxChain) seen[count++] = b;
    while (next < count) {
        const b2Body* b = seen[next++];
        for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
            const b2Body* o = e->other;
            if (!e->contact->IsTouching() || e->contact->GetFixtureA()->IsSensor() ||
                e->contact->GetFixtureB()->IsSensor() || o->GetType() != b2_dynamicBody)
                continue;
            const Box2DSprite* q = Box2DSprite::fromBody(const_cast<b2Body*>(o));
            // Not the rider or coins, nor bridge planks and floating drums, which are tied in place.
            if (!q || q->getTag() < 12 || q->getTag() == 35 || q->getTag() == 39) continue;
            bool known = false;
            for (int i = 0; i < count; ++i) known = known || seen[i] == o;
            if (known || count >= kMaxChain) continue;
            if (o->GetPosition().x * PTM > line) return true;
            seen[count++] = o;
        }
    }
    return false;
}

void mainSceneLayer::logRaceEnd(bool passed) {
    static const char* const kReasons[] = {"none", "finish", "timeout", "crash", "goods", "stuck"};
    const GameManager* gm = GameManager::sharedGameManager();
    char line[160];
    std::snprintf(line, sizeof line,
                  "race end level=%d outcome=%s reason=%s score=%d coins=%d seconds=%d frame=%lu",
                  gm->currentLevel, passed ? "passed" : "failed", kReasons[endReason], score, gm->raceCoins,
                  timeLeft, static_cast<unsigned long>(static_cast<long>(endFrame) + traceFrameShift));
    endLine = line;
    rl::trace("%s", line);
    if (observer) observer->raceEnded(*this);
}
