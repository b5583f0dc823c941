// The bike and its rider.
//
// Sections: per-bike tables · building the bike · building the rider · riding · wreck.
#include "bike/MotorCycle.h"

#include <cmath>
#include <cstdlib>

#include "actions/Actions.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Per-bike tables

constexpr float kPtm = 0.03125f;  // metres per point
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr int kBikeCount = GameManager::kBikeCount;
constexpr float kLightSeconds = 0.5f;

// Indexed by bike, 0 to 11. The picture numbers skip 11, so bike 10 shows moto12.png and bike 11
// moto13.png.
const char* const kBikePictures[kBikeCount] = {"moto.png",  "moto2.png",  "moto3.png",  "moto4.png",
                                               "moto5.png", "moto6.png",  "moto7.png",  "moto8.png",
                                               "moto9.png", "moto10.png", "moto12.png", "moto13.png"};
// Indexed by wheel choice, which the profile keeps apart from the bike. Choices may share a
// picture: 7, 8 and 9 all show wheel_l8.png.
const char* const kRearWheelPictures[kBikeCount] = {
    "wheel_l.png",  "wheel_l2.png", "wheel_l3.png", "wheel_l4.png", "wheel_l5.png",  "wheel_l6.png",
    "wheel_l6.png", "wheel_l8.png", "wheel_l8.png", "wheel_l8.png", "wheel_l10.png", "wheel_l10.png"};
const char* const kFrontWheelPictures[kBikeCount] = {
    "wheel_r.png",  "wheel_r2.png", "wheel_r3.png", "wheel_r4.png", "wheel_r5.png",  "wheel_r6.png",
    "wheel_r6.png", "wheel_r8.png", "wheel_r8.png", "wheel_r8.png", "wheel_r10.png", "wheel_r10.png"};

// Rider pictures by part (head, body, upper arm, forearm, thigh, shin) and gear level.
const char* const kRiderPictures[6][GameManager::kRiderGearLevels] = {
    {"head.png", "head2.png", "head3.png", "head4.png"},
    {"body.png", "body2.png", "body3.png", "body4.png"},
    {"armup.png", "armup2.png", "armup3.png", "armup4.png"},
    {"armdown.png", "armdown2.png", "armdown3.png", "armdown4.png"},
    {"legup.png", "legup2.png", "legup3.png", "legup4.png"},
    {"legdown.png", "legdown2.png", "legdown3.png", "legdown4.png"},
};

// Where each part's picture corner sits on the chassis (metres) and its angle in degrees, for
// bikes 0 to 4 (leaning forward) and 5 to 11 (more upright).
struct PartPlace {
    float cx, cy, angleLow, angleHigh;
};
// One row per part, in the same order as the picture table. The body, for example, is turned -45
// degrees on bikes 0 to 4 and -5 degrees on the rest.
constexpr PartPlace kPartPlaces[6] = {
    {-0.3125f, 1.0625f, -15, 30}, {-0.5f, 0.75f, -45, -5},      {-0.28125f, 0.6875f, 0, 45},
    {0.09375f, 0.625f, 45, 90},   {-0.34375f, 0.1875f, 15, 45}, {-0.15625f, -0.25f, 0, 0},
};

// Chassis outlines (metres, counter-clockwise) by bike group.
struct Outline {
    // Only the first count entries of v are filled in and handed to Box2D, whose polygons take at
    // most eight corners by default.
    int count;
    b2Vec2 v[7];
};
const Outline kOutlineSport = {5,
                               {{-1.28125f, 0.5375f},
                                {-0.88125f, -0.421875f},
                                {1.203125f, -0.46875f},
                                {1.021875f, 0.1875f},
                                {0.44375f, 0.740625f}}};
const Outline kOutlineCruiser = {7,
                                 {{-1.084375f, 0.5f},
                                  {-1.2625f, 0.2625f},
                                  {-0.434375f, -0.371875f},
                                  {1.0125f, -0.384375f},
                                  {1.240625f, -0.246875f},
                                  {1.053125f, 0.390625f},
                                  {0.4f, 0.6375f}}};
const Outline kOutlineTrial = {5,
                               {{-1.21875f, 0.34375f},
                                {-1.021875f, -0.521875f},
                                {1.0f, -0.521875f},
                                {1.209375f, 0.053125f},
                                {0.334375f, 0.796875f}}};
const Outline kOutlineHeavy = {5,
                               {{-1.2875f, 0.459375f},
                                {-0.99375f, -0.6125f},
                                {1.053125f, -0.609375f},
                                {1.259375f, -0.1125f},
                                {0.475f, 0.825f}}};

// The light's position below splits the bikes into the same groups, so a change to the grouping
// belongs in both functions.
const Outline& outlineFor(int bike) {
    if (bike == 5 || bike == 6) return kOutlineCruiser;
    if (bike >= 7 && bike <= 9) return kOutlineTrial;
    if (bike >= 10) return kOutlineHeavy;
    return kOutlineSport;
}

// The brake light in the bike picture's own points.
rl::Vec2 lightPositionFor(int bike) {
    if (bike == 5 || bike == 6) return {2, 30};
    if (bike >= 7 && bike <= 9) return {10, 36};
    if (bike >= 10) return {2, 38};
    return {15, 37};
}

bool hasShadows(int bike) { return bike == 5 || bike == 6 || bike == 10 || bike == 11; }
bool hasLowWheels(int bike) { return bike >= 7 && bike <= 9; }

// A table index from the profile; anything out of range falls back to the first entry.
int checkedIndex(int value, int count) { return value >= 0 && value < count ? value : 0; }

// Bike and rider never touch each other, only the world.
b2Filter bikeFilter() {
    b2Filter f;
    f.categoryBits = 0x0001;
    f.maskBits = 0xFFFF;
    // Box2D never lets two fixtures with the same negative group collide, whatever their category
    // and mask bits say. Against fixtures of another group those bits decide, and here they accept
    // every category.
    f.groupIndex = -1;
    return f;
}

// The scale is 32 points to the metre, so 48 points become 1.5 m.
b2Vec2 pointsToMetres(float x, float y) { return {x * kPtm, y * kPtm}; }

void placeAtBody(rl::Sprite* sprite, const b2Body* b) {
    b2Vec2 p = b->GetPosition();
    sprite->setPosition(p.x * 32.0f, p.y * 32.0f);
    // The sprite turns the opposite way to the body, in degrees instead of radians: a body at 0.5
    // rad gives a rotation of about -28.65.
    sprite->setRotation(b->GetAngle() * -kRadToDeg);
}

}  // namespace

// Accepts any number, unlike the builders, which index the tables directly: bike 12 gets the first
// picture, as bike 0 does.
const char* MotorCycle::chassisPicture(int bike) { return kBikePictures[checkedIndex(bike, kBikeCount)]; }

const char* MotorCycle::wheelPicture(int wheel, bool front) {
    const int w = checkedIndex(wheel, kBikeCount);
    return front ? kFrontWheelPictures[w] : kRearWheelPictures[w];
}

const char* MotorCycle::riderPicture(int part, int gear) {
    return kRiderPictures[checkedIndex(part, 6)][checkedIndex(gear, GameManager::kRiderGearLevels)];
}

MotorCycle::~MotorCycle() {
    // A pending light timer must not call back into a gone bike. Physics is left alone: the
    // race's world owns every body and joint and may already be destroyed.
    if (rearLight) rearLight->stopAllActions();
}

// ---------------------------------------------------------------------------------------------
// Building the bike

bool MotorCycle::initWithWorld(b2World* w, rl::Vec2 start) {
    // The picture, outline and rider tables are indexed with these two values without another
    // check, so both are brought into range before anything is built.
    bikeIndex = checkedIndex(GameState::sharedGameState()->activeBike, kBikeCount);
    gearLevel = checkedIndex(GameState::sharedGameState()->riderGearLevel, GameManager::kRiderGearLevels);
    // This sprite is itself the chassis, so without a world or its picture the method leaves
    // before any body exists.
    if (!w || !initWithFile(kBikePictures[bikeIndex])) {
        rl::log("MotorCycle: cannot build bike %d without its picture %s", bikeIndex,
                kBikePictures[bikeIndex]);
        return false;
    }
    world = w;
    // createWheelJoint reads both values, so they have to be set before it runs: a spring of 16 Hz
    // with a damping ratio of 0.7.
    suspensionFrequency = 16.0f;
    suspensionDamping = 0.7f;
    // Starts true and is cleared by createWheels or createRiderPart when a picture is missing.
    // Building then goes on, the joint steps skip what is absent, and the caller learns of the gap
    // from the return value.
    builtComplete = true;
    // The order of these calls matters: wheels and rider parts are placed relative to the chassis
    // body, the wheel joints need both wheel bodies, and the rider's grips need the chassis.
    createBodyAtLocation(start);
    createWheels();
    createWheelJoint();
    createLights();
    if (hasLowWheels(bikeIndex)) {
        createRiderType3();
    } else {
        createRider();
    }
    return builtComplete;
}

void MotorCycle::createBodyAtLocation(rl::Vec2 point) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = pointsToMetres(point.x, point.y);
    b2Body* chassis = world->CreateBody(&bd);

    const Outline& o = outlineFor(bikeIndex);
    b2PolygonShape shape;
    // Box2D builds the convex hull of these points, so a dent drawn into an outline would simply
    // be filled.
    shape.Set(o.v, o.count);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 1.0f;
    fd.restitution = 0.1f;
    fd.density = 1.0f;
    fd.filter = bikeFilter();
    chassis->CreateFixture(&fd);

    // The bike's weight and balance are tuned per bike, not taken from its outline.
    b2MassData md;
    md.mass = GameManager::getMotoParam().chassisMass;
    md.center.SetZero();
    md.I = 2.0f;
    // Has to follow CreateFixture, which recomputes the mass from the fixture's density and would
    // overwrite these values. Adding another fixture with density to the chassis later would lose
    // them in the same way.
    chassis->SetMassData(&md);

    // Sets body, which the wheels, the rider parts and the grips all use as their reference from
    // here on.
    attachBody(chassis);
    placeAtBody(this, chassis);
}

float MotorCycle::getLeftWheelX() const { return -0.9375f; }
// On bikes 7 to 9 the wheels hang 14 points below the chassis origin instead of 11.
float MotorCycle::getLeftWheelY() const { return hasLowWheels(bikeIndex) ? -0.4375f : -0.34375f; }
float MotorCycle::getRightWheelX() const { return 0.9375f; }
float MotorCycle::getRightWheelY() const { return getLeftWheelY(); }

void MotorCycle::createWheels() {
    int wheel = checkedIndex(GameState::sharedGameState()->wheelChoice, kBikeCount);
    rearWheelSprite.reset(Box2DSprite::spriteWithFile(kRearWheelPictures[wheel]));
    frontWheelSprite.reset(Box2DSprite::spriteWithFile(kFrontWheelPictures[wheel]));
    // Leaves before either body is made, so a single missing picture never gives a bike with one
    // wheel. createWheelJoint then finds no wheel bodies and does nothing.
    if (!rearWheelSprite || !frontWheelSprite) {
        rl::log("MotorCycle: wheel pictures of wheel %d missing", wheel);
        builtComplete = false;
        return;
    }
    rearWheelBody = createWheelWithSprite(rearWheelSprite.get(), {getLeftWheelX(), getLeftWheelY()});
    frontWheelBody = createWheelWithSprite(frontWheelSprite.get(), {getRightWheelX(), getRightWheelY()});

    if (hasShadows(bikeIndex)) {
        rearWheelShadow.reset(rl::Sprite::create("wheel_6_shadow.png"));
        frontWheelShadow.reset(rl::Sprite::create("wheel_6_shadow.png"));
        rl::Vec2 r = rearWheelSprite->getPosition(), f = frontWheelSprite->getPosition();
        // Only the starting place is set here: 5 points to the left of the wheel's centre and 2
        // above it.
        rearWheelShadow->setPosition(r.x - 5, r.y + 2);
        frontWheelShadow->setPosition(f.x - 5, f.y + 2);
    }
}

b2Body* MotorCycle::createWheelWithSprite(Box2DSprite* sprite, b2Vec2 offset) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    // The offset is in the chassis's own metres, so (-0.9375, -0.34375) puts the rear wheel 30
    // points behind the chassis origin and 11 below it.
    bd.position = body->GetWorldPoint(offset);
    b2Body* wheel = world->CreateBody(&bd);
    sprite->attachBody(wheel);

    b2CircleShape circle;
    // The circle follows the picture: one 32 points wide gives a radius of 0.5 m.
    circle.m_radius = sprite->getContentSize().width * 0.5f * kPtm;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.friction = 1.0f;
    fd.restitution = 0.0f;
    // Nothing overrides a wheel's mass as is done for the chassis; it is density times the
    // circle's area, so a wider picture also makes a heavier wheel.
    fd.density = GameManager::getMotoParam().density;
    fd.filter = bikeFilter();
    wheel->CreateFixture(&fd);

    placeAtBody(sprite, wheel);
    return wheel;
}

void MotorCycle::createWheelJoint() {
    if (!rearWheelBody || !frontWheelBody) return;
    const MotoParam& param = GameManager::getMotoParam();
    // The axes stay unnormalised: the rear wheel travels up and forward, the front up and back.
    auto makeJoint = [&](b2Body* wheel, b2Vec2 axis, float maxTorque) {
        b2WheelJointDef jd;
        // Box2D takes the axis in world directions and stores it relative to the chassis. The
        // chassis is still unrotated here, so the axis keeps its place on the bike and later turns
        // with it.
        jd.Initialize(body, wheel, wheel->GetWorldCenter(), axis);
        jd.collideConnected = false;
        jd.enableMotor = true;
        jd.maxMotorTorque = maxTorque;
        // The motor is on from the start with a target of 0, so until setMotorSpeed is called it
        // holds the wheel back with up to maxTorque.
        jd.motorSpeed = 0.0f;
        jd.enableLimit = false;
        // Works out the spring from the masses of both bodies, so they must have their final mass
        // by now. A later change of mass would leave the suspension tuned for the old one.
        b2LinearStiffness(jd.stiffness, jd.damping, suspensionFrequency, suspensionDamping, jd.bodyA,
                          jd.bodyB);
        return static_cast<b2WheelJoint*>(world->CreateJoint(&jd));
    };
    // Each wheel has its own torque limit, though setMotorSpeed gives both the same target speed.
    rearWheelJoint = makeJoint(rearWheelBody, {1.0f, 1.0f}, param.torqueFirst);
    frontWheelJoint = makeJoint(frontWheelBody, {-1.0f, 1.0f}, param.torqueSecond);
}

void MotorCycle::createLights() {
    rearLight = rl::Sprite::create("rearlight.png");
    rearLight->setPosition(lightPositionFor(bikeIndex));
    rearLight->setVisible(false);
    // As a child of the chassis sprite the light moves and turns with the bike and needs no body
    // of its own.
    addChild(rearLight, 0);
}

// ---------------------------------------------------------------------------------------------
// Building the rider

namespace {
// These values index kRiderPictures and kPartPlaces directly, so their order must stay that of the
// rows in both tables.
enum Part { kHead, kBody, kArmUp, kArmDown, kLegUp, kLegDown };
}

// Makes one part as a box the size of its picture and leaves the sprite in slot. When the picture
// is missing the slot stays empty, and createRiderJoints then makes no joint at all.
b2Body* MotorCycle::createRiderPart(rl::RefPtr<Box2DSprite>& slot, int part) {
    const char* picture = kRiderPictures[part][gearLevel];
    const PartPlace& place = kPartPlaces[part];
    float cx = place.cx, cy = place.cy;
    float angle = (bikeIndex < 5 ? place.angleLow : place.angleHigh) * kDegToRad;
    slot.reset(Box2DSprite::spriteWithFile(picture));
    if (!slot) {
        rl::log("MotorCycle: rider picture %s missing", picture);
        builtComplete = false;
        return nullptr;
    }
    rl::Size s = slot->getContentSize();
    float hw = s.width * 0.5f * kPtm, hh = s.height * 0.5f * kPtm;

    // The picture's top-left corner is at (cx, cy) before the part turns about its centre.
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    // For the head's corner at (-0.3125, 1.0625) and a picture 32 points square, hw and hh are
    // 0.5, so the body's centre lands at (0.1875, 0.5625) on the chassis.
    bd.position = body->GetWorldPoint({hw + cx, -hh + cy});
    // The table's angle is added to the chassis's own, so the pose would also fit a bike that is
    // built tilted.
    bd.angle = body->GetAngle() + angle;
    b2Body* partBody = world->CreateBody(&bd);

    b2PolygonShape box;
    box.SetAsBox(hw, hh);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 1.0f;
    fd.restitution = 0.1f;
    fd.density = GameManager::getRiderDensity();
    fd.filter = bikeFilter();
    partBody->CreateFixture(&fd);

    slot->attachBody(partBody);
    placeAtBody(slot.get(), partBody);
    return partBody;
}

void MotorCycle::createRiderHead() { createRiderPart(riderHead, kHead); }
void MotorCycle::createRiderBody() { createRiderPart(riderBody, kBody); }
void MotorCycle::createRiderArmUp() { createRiderPart(riderArmUp, kArmUp); }
void MotorCycle::createRiderArmDown() { createRiderPart(riderArmDown, kArmDown); }
void MotorCycle::createRiderLegUp() { createRiderPart(riderLegUp, kLegUp); }
void MotorCycle::createRiderlegDown() { createRiderPart(riderLegDown, kLegDown); }

void MotorCycle::createRider() {
    // createGrip reads this flag to choose where the foot rests, both now and when catchLeg makes
    // the grip again, so it is set before any joint.
    riderType3 = false;
    createRiderHead();
    createRiderBody();
    createRiderArmUp();
    createRiderArmDown();
    createRiderLegUp();
    createRiderlegDown();
    createRiderJoints(false);
}

void MotorCycle::createRiderType3() {
    // The parts are the same as in createRider. What differs is the foot's resting point, chosen
    // by this flag, and the elbow and knee limits, chosen by the argument to createRiderJoints.
    riderType3 = true;
    createRiderHead();
    createRiderBody();
    createRiderArmUp();
    createRiderArmDown();
    createRiderLegUp();
    createRiderlegDown();
    createRiderJoints(true);
}

// The joint's angle is the turn of b relative to a. Swapping the two bodies would mirror the
// limits, so a range of -90 to 15 would have to become -15 to 90.
b2RevoluteJoint* MotorCycle::makeRiderJoint(int index, b2Body* a, b2Body* b, b2Vec2 initAnchor, b2Vec2 localA,
                                            b2Vec2 localB, float lowerDeg, float upperDeg) {
    // Initialising from the built pose makes every joint start at angle 0, so its limits count
    // from that pose; the anchors are then set where the parts really meet.
    b2RevoluteJointDef jd;
    jd.Initialize(a, b, initAnchor);
    // Replaces the anchors that Initialize derived from initAnchor; the bodies and the reference
    // angle are what remains of that call. Where the two points lie apart in the built pose, the
    // solver draws the parts together once the world steps.
    jd.localAnchorA = localA;
    jd.localAnchorB = localB;
    jd.enableLimit = true;
    jd.lowerAngle = lowerDeg * kDegToRad;
    jd.upperAngle = upperDeg * kDegToRad;
    jd.enableMotor = false;
    jd.collideConnected = false;
    // The world owns the joint. The array only remembers it, so a grip can be released and made
    // again, and checkMessUp can read each angle.
    revoslutionJoints[index] = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
    return revoslutionJoints[index];
}

void MotorCycle::createRiderJoints(bool type3) {
    // Every joint below reads the sizes and bodies of the parts, so a rider with one part missing
    // gets neither joints nor grips.
    if (!riderHead || !riderBody || !riderArmUp || !riderArmDown || !riderLegUp || !riderLegDown) return;
    // Sizes in metres: (w, h) of each part picture.
    auto size = [](const rl::RefPtr<Box2DSprite>& s) {
        rl::Size c = s->getContentSize();
        return b2Vec2(c.width * kPtm, c.height * kPtm);
    };
    b2Vec2 H = size(riderHead), B = size(riderBody), AU = size(riderArmUp), AD = size(riderArmDown),
           LU = size(riderLegUp), LD = size(riderLegDown);
    b2Body *head = riderHead->body, *torso = riderBody->body, *armUp = riderArmUp->body,
           *armDown = riderArmDown->body, *legUp = riderLegUp->body, *legDown = riderLegDown->body;

    // Anchors are fractions of the picture sizes, measured from each part's centre, so they move
    // with the pictures of another gear level. With a body picture 32 points wide, B.x / 3 is
    // about 0.33 m.
    makeRiderJoint(kNeck, head, torso, torso->GetWorldPoint({B.x / 3, 0.5f * B.y}),
                   {-0.1f * H.x, -0.25f * H.y}, {B.x / 3, 0.5f * B.y}, -5, 5);
    makeRiderJoint(kShoulder, armUp, torso, torso->GetWorldPoint({0, 0.25f * B.y}), {0, 0.5f * AU.y},
                   {0, 0.25f * B.y}, -90, 15);
    // The type 3 elbow has a range of 100 degrees, from -25 to 75, where the other riders have 65,
    // from -5 to 60.
    makeRiderJoint(kElbow, armUp, armDown, armDown->GetWorldPoint({0, 0.4f * AD.y}), {0, -0.4f * AU.y},
                   {0, 0.4f * AD.y}, type3 ? -25 : -5, type3 ? 75 : 60);
    makeRiderJoint(kHip, legUp, torso, torso->GetWorldPoint({0, -0.45f * B.y}), {-0.25f * LU.x, 0.5f * LU.y},
                   {0, -0.45f * B.y}, -45, 5);
    // The type 3 knee bends mostly the other way from the built pose: -20 to 50 degrees instead of
    // -50 to 10.
    makeRiderJoint(kKnee, legUp, legDown, legDown->GetWorldPoint({0, 0.5f * LD.y}), {0, -0.5f * LU.y},
                   {0, 0.5f * LD.y}, type3 ? -20 : -50, type3 ? 50 : 10);
    createGrip(kHandGrip);
    createGrip(kFootGrip);
}

// Ties the hand or the foot to the chassis, at build time and again from catchArm and catchLeg.
// The limits count from the pose at the moment of the call, so a renewed grip has its zero at the
// angle where it was caught.
b2RevoluteJoint* MotorCycle::createGrip(int index) {
    rl::Size m = getContentSize();
    b2Vec2 M(m.width * kPtm, m.height * kPtm);
    if (index == kHandGrip) {
        rl::Size s = riderArmDown->getContentSize();
        b2Vec2 AD(s.width * kPtm, s.height * kPtm);
        b2Body* armDown = riderArmDown->body;
        // The middle of the forearm's lower edge is held to a point 15% of the bike picture's
        // width ahead of the chassis origin and 45% of its height above it.
        return makeRiderJoint(kHandGrip, armDown, body, armDown->GetWorldPoint({0.5f * AD.x, -0.5f * AD.y}),
                              {0, -0.5f * AD.y}, {0.15f * M.x, 0.45f * M.y}, -15, 15);
    }
    rl::Size s = riderLegDown->getContentSize();
    b2Vec2 LD(s.width * kPtm, s.height * kPtm);
    b2Body* legDown = riderLegDown->body;
    // The type 3 foot rests further forward and lower. With a bike picture 64 points square, M is
    // (2, 2) and the foot goes to (-0.1, -0.5) instead of (-0.2, -0.4).
    b2Vec2 onBike = riderType3 ? b2Vec2(-0.05f * M.x, -0.25f * M.y) : b2Vec2(-0.1f * M.x, -0.2f * M.y);
    return makeRiderJoint(kFootGrip, legDown, body, legDown->GetWorldPoint({0, -0.5f * LD.y}),
                          {0, -0.5f * LD.y}, onBike, -5, 30);
}

// ---------------------------------------------------------------------------------------------
// Riding

float MotorCycle::fullMass() const {
    // Adds up chassis and wheels only; the rider's parts are not included, and a body that was not
    // built counts as 0.
    float m = body ? body->GetMass() : 0.0f;
    if (rearWheelBody) m += rearWheelBody->GetMass();
    if (frontWheelBody) m += frontWheelBody->GetMass();
    return m;
}

void MotorCycle::setMotorSpeed(float speed) {
    // Either joint may be null, after a wreck or when the wheels could not be built; the call then
    // has no effect on that wheel.
    if (rearWheelJoint) rearWheelJoint->SetMotorSpeed(speed);
    if (frontWheelJoint) frontWheelJoint->SetMotorSpeed(speed);
}

// Gives the target last set, not the wheel's actual spin, and 0 once the rear joint is gone.
float MotorCycle::getMotorSpeed() const { return rearWheelJoint ? rearWheelJoint->GetMotorSpeed() : 0.0f; }

// Clears the linear velocity of the bike and the rider. Angular velocity and the motors' target
// speed are left as they were.
void MotorCycle::stopMotor() {
    // Only the velocities change; sleeping bodies stay asleep.
    b2Body* bodies[] = {body,
                        rearWheelBody,
                        frontWheelBody,
                        riderHead ? riderHead->body : nullptr,
                        riderBody ? riderBody->body : nullptr,
                        riderArmUp ? riderArmUp->body : nullptr,
                        riderArmDown ? riderArmDown->body : nullptr,
                        riderLegUp ? riderLegUp->body : nullptr,
                        riderLegDown ? riderLegDown->body : nullptr};
    for (b2Body* b : bodies) {
        // Parts that were not built are null here, and a static body has no velocity to clear.
        if (!b || b->GetType() == b2_staticBody) continue;
        bool awake = b->IsAwake();
        b->SetLinearVelocity({0, 0});
        if (!awake) b->SetAwake(false);
    }
}

void MotorCycle::brakeWithLight() {
    if (!rearLight) return;
    rearLight->setVisible(true);
    // Every press hides the light half a second later; earlier timers keep running.
    rearLight->runAction(rl::Sequence::create(rl::DelayTime::create(kLightSeconds),
                                              rl::CallFunc::create([this] { rearLightTimeOut(); })));
}

void MotorCycle::rearLightTimeOut() {
    if (rearLight) rearLight->setVisible(false);
}

void MotorCycle::leaveLeg() {
    // Box2D refuses to destroy a joint while the world is stepping, so neither this nor leaveArm
    // may be called from a contact callback.
    if (revoslutionJoints[kFootGrip]) world->DestroyJoint(revoslutionJoints[kFootGrip]);
    // A null slot is what isStunkShow, catchLeg and checkMessUp take as a released foot, so the
    // pointer must not outlast the joint.
    revoslutionJoints[kFootGrip] = nullptr;
}

void MotorCycle::leaveArm() {
    if (revoslutionJoints[kHandGrip]) world->DestroyJoint(revoslutionJoints[kHandGrip]);
    revoslutionJoints[kHandGrip] = nullptr;
}

void MotorCycle::catchLeg() {
    // A foot that still holds is left alone, so repeated calls never stack a second joint on the
    // first.
    if (messedUp || Destroyed() || revoslutionJoints[kFootGrip] || !riderLegDown) return;
    createGrip(kFootGrip);
}

void MotorCycle::catchArm() {
    if (messedUp || Destroyed() || revoslutionJoints[kHandGrip] || !riderArmDown) return;
    createGrip(kHandGrip);
}

bool MotorCycle::isStunkShow() const {
    // One released grip is enough for true. A wreck drops both, so the answer stays true
    // afterwards.
    return revoslutionJoints[kHandGrip] == nullptr || revoslutionJoints[kFootGrip] == nullptr;
}

// ---------------------------------------------------------------------------------------------
// Wreck

bool MotorCycle::checkMessUp() {
    // A missing rear joint means the bike is already wrecked or has no wheels, so there is nothing
    // left to judge.
    if (!rearWheelJoint || messedUp) return false;
    for (int i = 0; i < kRiderJointCount; ++i) {
        b2RevoluteJoint* j = revoslutionJoints[i];
        // Slots are empty while a hand or foot is off the bike, and all of them are when the rider
        // was not fully built.
        if (!j) continue;
        // Box2D does not wrap joint angles at half a turn, so larger values do reach the test
        // below: 3.2 rad is about 183 degrees and counts, 3.1 rad is about 178 and does not.
        float degrees = j->GetJointAngle() * kRadToDeg;
        // Only a joint more than half a turn from its built pose counts: the rag-doll gets there
        // only when a hard crash overpowers the solver.
        if (std::fabs(degrees) > 180.0f) {
            rl::log("revoslutionJoints[%d] angle:%f(%f-%f)", i, degrees, j->GetLowerLimit() * kRadToDeg,
                    j->GetUpperLimit() * kRadToDeg);
            messedUp = true;
            return true;
        }
    }
    return false;
}

// Answers 2 when the joint check wrecks the bike, 1 when it has dropped below height 0, and 0
// otherwise. A wreck is reported at most once, because wreck removes the rear joint and later
// calls stop at the first test.
int MotorCycle::updateStateWithDeltaTime(float /*dt*/) {
    if (!rearWheelJoint) return 0;
    // Has to be asked before messedUp is read, since the check sets that flag. If the flag was
    // already set, the check answers false, so the bike is wrecked below but the result is 0.
    int result = checkMessUp() ? 2 : 0;
    if (messedUp) {
        // Cleared before the wreck, so afterwards the missing rear joint, not this flag, marks the
        // bike as wrecked.
        messedUp = false;
        wreck();
        return result;
    }
    // Looks at the sprite, not the body, so a fall counts only once the sprite has been moved to
    // its body's place.
    if (getPosition().y < 0) {
        wreck();
        return 1;
    }
    return 0;
}

// Takes the bike apart by destroying both wheel joints and both grips. The joints between the
// rider's parts stay, so the rider comes off as one rag-doll. Like leaveLeg, it must not run
// during a world step.
void MotorCycle::wreck() {
    if (rearWheelJoint) world->DestroyJoint(rearWheelJoint);
    // From here on updateStateWithDeltaTime and checkMessUp return early and getMotorSpeed gives
    // 0.
    rearWheelJoint = nullptr;

    // A later wreck of the same bike restarts the existing effect, so only one is ever added as a
    // child.
    if (explosion) {
        explosion->resetSystem();
    } else {
        explosion.reset(littleExplosion::create(50));
        if (explosion) {
            rl::Size s = getContentSize();
            // A child's position counts from the corner of the bike picture, so half its size puts
            // the burst in the middle.
            explosion->setPosition(s.width * 0.5f, s.height * 0.5f);
            addChild(explosion.get());
        }
    }
    rl::Audio::instance().playEffect("expose.mp3");

    if (frontWheelJoint) world->DestroyJoint(frontWheelJoint);
    frontWheelJoint = nullptr;
    // Both calls accept a grip that was already released, so the rider may have let go before the
    // crash.
    leaveArm();
    leaveLeg();
}
