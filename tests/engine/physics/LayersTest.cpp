// Collision layers: a pair of colliders meets only when each one's collidesWith holds a bit of the
// other's category; a pair that does not is never reported, whichever kinds of body carry them.

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

class Layers : public PhysicsFixture {};

struct LayerCase {
    const char* label;
    std::uint16_t carCategory, carMask, otherCategory, otherMask;
    bool meets;
};

const LayerCase kLayerCases[] = {
    {"defaults meet", 1, 0xFFFF, 1, 0xFFFF, true},
    {"traffic against a station volume that leaves it out", 2, 0xFFFF, 4, 0xFFFF & ~2, false},
    {"the car leaves the volume out", 2, 0xFFFF & ~4, 4, 0xFFFF, false},
    {"neither admits the other", 2, 2, 4, 4, false},
    {"each admits the other's bit", 2, 4, 4, 2, true},
};

TEST_F(Layers, APairMeetsOnlyWhenEachAdmitsTheOther) {
    // Every pairing of body kinds that the game uses: Box2D's own contacts (a dynamic car) and the
    // engine's pass for bodies moved by code (a kinematic car), against solids and trigger volumes.
    const BodyType carKinds[] = {BodyType::dynamic, BodyType::kinematic};
    for (const LayerCase& c : kLayerCases) {
        for (BodyType carKind : carKinds) {
            for (bool trigger : {true, false}) {
                SCOPED_TRACE(std::string(c.label) +
                             (carKind == BodyType::dynamic ? ", dynamic" : ", kinematic") +
                             (trigger ? ", trigger" : ", solid"));
                World fresh;
                PhysicsWorld::addTo(fresh);
                heard.clear();
                Object& other = fresh.createObject("other");
                other.setPosition({5, 0, 0});
                auto& otherBody = other.addComponent<RigidBody>();
                otherBody.type = BodyType::kinematic;
                auto& otherBox = other.addComponent<BoxCollider>();
                otherBox.size = {2, 2};
                otherBox.isTrigger = trigger;
                otherBox.category = c.otherCategory;
                otherBox.collidesWith = c.otherMask;
                Object& car = fresh.createObject("car");
                auto& carBody = car.addComponent<RigidBody>();
                carBody.type = carKind;
                auto& carBox = car.addComponent<BoxCollider>();
                carBox.size = {1, 2};
                carBox.category = c.carCategory;
                carBox.collidesWith = c.carMask;
                car.addComponent<Listener>().log = &heard;
                fresh.frame(kStep);
                car.setPosition({5, 0, 0});
                fresh.frame(kStep);
                fresh.frame(kStep);
                EXPECT_EQ(!heard.empty(), c.meets);
            }
        }
    }
}

TEST_F(Layers, ChangingALayerAtRunTimeTakesEffectAtTheNextStep) {
    Object& zone = make("zone", {0, 0});
    BoxCollider& volume = box(zone, {2, 2}, true);
    volume.collidesWith = 0xFFFF & ~2;
    Object& car = make("car", {10, 0});
    body(car, BodyType::dynamic);
    box(car, {1, 1}).category = 2;
    listen(car);
    step();
    car.setPosition({0, 0, 0});
    step(2);
    EXPECT_TRUE(take().empty()) << "the volume leaves traffic out";

    volume.collidesWith = BoxCollider::kAllLayers;
    step(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"car<-zone trigger"}));
}

}  // namespace
}  // namespace physics_test
