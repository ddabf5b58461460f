#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using engine::Component;
using engine::Object;
using engine::World;

// Writes every moment it receives into a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onFixedUpdate() override { note("fixed"); }

private:
    void note(const char* what) { journal_->push_back(label_ + ":" + what); }
    std::vector<std::string>* journal_;
    std::string label_;
};

std::vector<std::shared_ptr<Object>> twoObjects(std::vector<std::string>* journal) {
    auto a = std::make_shared<Object>("a");
    a->addComponent<Recorder>(journal, "a");
    auto b = std::make_shared<Object>("b");
    b->addComponent<Recorder>(journal, "b");
    return {a, b};
}

TEST(Moments, AdoptedTreesAreAllCreatedThenAllEnabledThenStartBeforeTheFirstUpdate) {
    std::vector<std::string> journal;
    World world;
    world.adopt(twoObjects(&journal));
    world.frame(0.02);
    const std::vector<std::string> expected{"a:create", "b:create", "a:enable", "b:enable", "a:start", "b:start",
                                            "a:fixed",  "b:fixed",  "a:update", "b:update", "a:late",  "b:late"};
    EXPECT_EQ(journal, expected);
}

}  // namespace
