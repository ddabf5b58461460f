#include "engine/core/World.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Times are compared with a little slack so that a delay of 0.5 s at 60 frames per second is due
// on frame 30 and not on frame 31 because of rounding in the sum of the frame times.
constexpr double kTimeSlack = 1e-6;
// A guard against a repeating call that would otherwise catch up for ever within one frame.
constexpr int kMaxCallsPerFrame = 100000;

// The entry of a creation order in a list sorted by it, or the list's end.
template <class List>
auto entryOf(List& list, std::uint64_t sequence) {
    auto it = std::lower_bound(list.begin(), list.end(), sequence,
                               [](const auto& entry, std::uint64_t s) { return entry.sequence < s; });
    return it != list.end() && it->sequence == sequence ? it : list.end();
}

}  // namespace

std::size_t World::momentIndex(std::uint8_t moment) {
    return moment == Component::kFixedMoment ? 0 : moment == Component::kUpdateMoment ? 1 : 2;
}

World::World() : World(Settings{}) {}

World::World(Settings settings) : settings_(settings), random_(settings.seed) {}

World::~World() {
    // Every component is disabled before the world goes, so that handlers on static events are
    // removed; and every object is gone before the systems, which their components may still use.
    destroyObjects(roots_);
    roots_.clear();
    systems_.clear();
}

void World::missingService(const char* type) {
    throw std::logic_error(std::string("the world has no service of type ") + type);
}

void World::setServiceOf(const std::type_info& type, void* service) {
    for (ServiceEntry& entry : services_)
        if (*entry.type == type) {
            entry.service = service;
            return;
        }
    services_.push_back({&type, service});
}

void* World::findServiceOf(const std::type_info& type) const {
    // A type's type_info is normally one object, so its address finds the entry cheaply; equal
    // types, which the language alone promises, are the fallback.
    for (const ServiceEntry& entry : services_)
        if (entry.type == &type) return entry.service;
    for (const ServiceEntry& entry : services_)
        if (*entry.type == type) return entry.service;
    return nullptr;
}

// ---------------------------------------------------------------- the frame

template <class Call>
void World::runMoment(std::uint8_t moment, Call call) {
    auto& list = momentLists_[momentIndex(moment)];
    // Components made meanwhile have not started, so they join the list at their start, next frame.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].component;
        if (!c || !c->wants(moment)) continue;
        const std::uint64_t insertions = momentListInsertions_;
        {
            detail::RunningScope running(*c);
            call(*c);
        }
        // Components switched on by the call may have moved this one's entry further on.
        if (momentListInsertions_ != insertions)
            i = static_cast<std::size_t>(entryOf(list, c->sequence_) - list.begin());
        if (!(c->frameMoments_ & moment)) {
            list[i].component = nullptr;
            componentsDirty_ = true;
        }
    }
}

void World::frame(double realSeconds) {
    ++frameCount_;
    deltaTime_ = static_cast<float>(realSeconds * timeScale_);
    time_ += realSeconds * timeScale_;
    realTime_ += realSeconds;

    applyPendingScene();
    runStarts();
    for (const auto& s : systems_) s->beginFrame(*this);

    accumulator_ += realSeconds * timeScale_;
    int steps = 0;
    while (accumulator_ + kTimeSlack >= settings_.fixedStep) {
        if (steps == settings_.maxStepsPerFrame) {
            accumulator_ = 0;  // a long stall drops time rather than spiralling
            break;
        }
        accumulator_ -= settings_.fixedStep;
        ++steps;
        inPhysicsStep_ = true;
        runMoment(Component::kFixedMoment, [](Component& c) { c.onFixedUpdate(); });
        for (const auto& s : systems_) s->physicsStep(*this, static_cast<float>(settings_.fixedStep));
        inPhysicsStep_ = false;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    runMoment(Component::kUpdateMoment, [](Component& c) { c.onUpdate(); });
    runDueCalls();
    runMoment(Component::kLateMoment, [](Component& c) { c.onLateUpdate(); });
    for (const auto& s : systems_) s->draw(*this);
    runDueRemovals();
    compactComponents();
    for (const auto& s : systems_) s->endFrame(*this);
}

void World::runStarts() {
    // Starts may make copies whose components must also start before the first frame step.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        std::sort(queue.begin(), queue.end(),
                  [](Component* a, Component* b) { return a->sequence_ < b->sequence_; });
        queue.erase(std::unique(queue.begin(), queue.end()), queue.end());
        for (Component* c : queue) {
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            {
                detail::RunningScope running(*c);
                c->onStart();
            }
            if (c->enabledMomentRan_ && c->isActiveAndEnabled()) listMoments(*c);
        }
    }
}

// ---------------------------------------------------------------- objects and moments

Object& World::createObject(std::string name, Object* parent) {
    auto object = std::make_shared<Object>(std::move(name));
    Object& ref = *object;
    if (parent) {
        parent->addChild(object);
    } else {
        roots_.push_back(object);
    }
    register_(ref);
    return ref;
}

void World::adopt(const std::vector<std::shared_ptr<Object>>& trees, Object* parent) {
    std::vector<Component*> added;
    for (const auto& tree : trees) {
        if (parent) {
            const Placement world = tree->worldPlacement();
            parent->addChild(tree);
            tree->setWorldPlacement(world);
        } else {
            tree->parent_ = nullptr;
            tree->refreshActivation(true);
            roots_.push_back(tree);
        }
        register_(*tree);
        collectComponents(*tree, added);
    }
    createAndEnable(added);
}

void World::register_(Object& tree) {
    tree.visitTree([this](Object& object) {
        if (object.world_ != this) {
            object.world_ = this;
            object.sequence_ = nextSequence_++;
            ++objectCount_;
        }
        for (const auto& c : object.components_) {
            if (c->sequence_ != 0) continue;
            c->object_ = &object;
            c->sequence_ = nextSequence_++;
            track(*c);
        }
        return true;
    });
}

void World::register_(Component& component) {
    if (component.sequence_ != 0) return;
    component.sequence_ = nextSequence_++;
    track(component);
}

void World::track(Component& component) {
    // Creation orders only grow, so the lists stay sorted.
    components_.push_back({component.sequence_, &component});
    for (KindList& kind : kinds_)
        if (kind.is(component)) kind.list.push_back({component.sequence_, &component});
}

void World::untrack(Component& component) {
    if (auto it = entryOf(components_, component.sequence_); it != components_.end()) it->component = nullptr;
    for (KindList& kind : kinds_)
        if (auto it = entryOf(kind.list, component.sequence_); it != kind.list.end()) it->component = nullptr;
    unlistMoments(component);
    componentsDirty_ = true;
}

void World::listMoments(Component& component) {
    for (std::uint8_t moment : {Component::kFixedMoment, Component::kUpdateMoment, Component::kLateMoment}) {
        if (!(component.frameMoments_ & moment)) continue;
        auto& list = momentLists_[momentIndex(moment)];
        if (auto it = entryOf(list, component.sequence_); it != list.end()) {
            it->component = &component;  // its entry is still there from before it was switched off
            continue;
        }
        auto at = std::upper_bound(list.begin(), list.end(), component.sequence_,
                                   [](std::uint64_t s, const Listed& entry) { return s < entry.sequence; });
        list.insert(at, {component.sequence_, &component});
        ++momentListInsertions_;
    }
}

void World::unlistMoments(Component& component) {
    for (auto& list : momentLists_)
        if (auto it = entryOf(list, component.sequence_); it != list.end() && it->component) {
            it->component = nullptr;
            componentsDirty_ = true;
        }
}

void World::createAndEnable(const std::vector<Component*>& list) {
    // Every component of the batch is created before any is enabled.
    for (Component* c : list) {
        if (c->created_ || c->removalPending_ || !c->object_->activeInHierarchy()) continue;
        c->created_ = true;
        detail::RunningScope running(*c);
        c->onCreate();
    }
    for (Component* c : list) refreshEnabled(*c);
}

void World::refreshEnabled(Component& c) {
    if (!c.object_ || c.object_->world_ != this || c.sequence_ == 0) return;
    detail::RunningScope running(c);
    if (!c.created_ && c.object_->activeInHierarchy()) {
        c.created_ = true;
        c.onCreate();
    }
    const bool want = c.created_ && c.isActiveAndEnabled();
    if (want && !c.enabledMomentRan_) {
        c.enabledMomentRan_ = true;
        if (c.started_) listMoments(c);
        c.onEnable();
        if (!c.started_) startQueue_.push_back(&c);
    } else if (!want && c.enabledMomentRan_) {
        c.enabledMomentRan_ = false;
        unlistMoments(c);
        c.onDisable();
    }
}

Object* World::findWithTag(std::string_view tag) const {
    Object* found = nullptr;
    for (const auto& root : roots_)
        root->visitTree([&](Object& o) {
            if (!o.activeInHierarchy() || o.removed_) return false;
            if (o.tag_ == tag && (!found || o.sequence_ < found->sequence_)) found = &o;
            return true;
        });
    return found;
}

Object* World::findByName(std::string_view name) const {
    Object* found = nullptr;
    for (const auto& root : roots_) {
        root->visitTree([&](Object& o) {
            if (!found && !o.removed_ && o.name_ == name) found = &o;
            return !found && !o.removed_;
        });
        if (found) return found;
    }
    return nullptr;
}

void World::sendTriggerEnter(Object& receiver, const TriggerEnter& contact) {
    const auto components = receiver.components_;  // a handler may add components
    for (const auto& c : components)
        if (c->created_ && c->isActiveAndEnabled() && !c->removalPending_) {
            detail::RunningScope running(*c);
            c->onTriggerEnter(contact);
        }
}

void World::sendCollisionBegin(Object& receiver, const Collision& collision) {
    const auto components = receiver.components_;
    for (const auto& c : components)
        if (c->created_ && c->isActiveAndEnabled() && !c->removalPending_) {
            detail::RunningScope running(*c);
            c->onCollisionBegin(collision);
        }
}

std::size_t World::componentCount() const {
    return static_cast<std::size_t>(
        std::count_if(components_.begin(), components_.end(), [](const Listed& e) { return e.component; }));
}

// ---------------------------------------------------------------- delayed calls

void World::schedule(Component& owner, std::string name, double delay, double interval,
                     std::function<void()> call) {
    const std::uint64_t order = nextCallOrder_++;
    calls_.emplace(order, DelayedCall{&owner, std::move(name), time_ + std::max(0.0, delay), interval, order,
                                      frameCount_ - 1, std::move(call)});
}

void World::cancel(Component& owner, std::string_view name) {
    std::erase_if(
        calls_, [&](const auto& entry) { return entry.second.owner == &owner && entry.second.name == name; });
}

int World::pendingCalls(const Component& owner, std::string_view name) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& entry) {
        return entry.second.owner == &owner && entry.second.name == name;
    }));
}

void World::dropCallsOf(const Component& owner) {
    std::erase_if(calls_, [&](const auto& entry) { return entry.second.owner == &owner; });
}

void World::runDueCalls() {
    // Calls scheduled while this phase runs wait for the next frame, so a call that schedules itself
    // again with no delay cannot loop within one frame.
    const std::uint64_t orderLimit = nextCallOrder_;
    int budget = kMaxCallsPerFrame;
    for (;;) {
        std::vector<std::pair<double, std::uint64_t>> due;
        for (const auto& [order, c] : calls_) {
            if (order >= orderLimit || c.due > time_ + kTimeSlack) continue;
            if (c.interval == 0 && c.lastFrame == frameCount_) continue;  // a zero interval runs once a frame
            due.emplace_back(c.due, order);
        }
        if (due.empty()) return;
        std::sort(due.begin(), due.end());
        for (const auto& [when, order] : due) {
            if (budget-- <= 0) return;
            auto it = calls_.find(order);
            if (it == calls_.end()) continue;  // cancelled by an earlier call of this frame
            if (it->second.interval < 0) {
                auto call = std::move(it->second.call);
                detail::RunningScope running(*it->second.owner);
                calls_.erase(it);
                call();
            } else {
                it->second.due += it->second.interval;
                it->second.lastFrame = frameCount_;
                auto call = it->second.call;  // the entry may be cancelled while it runs
                detail::RunningScope running(*it->second.owner);
                call();
            }
        }
    }
}

// ---------------------------------------------------------------- removal

void World::remove(Object& object, float delay) {
    object.removalPending_ = true;
    removals_.push_back({refTo(object), {}, time_ + std::max(0.0f, delay)});
    firstRemovalDue_ = std::min(firstRemovalDue_, removals_.back().due);
}

void World::remove(Component& component, float delay) {
    component.removalPending_ = delay <= 0 || component.removalPending_;
    removals_.push_back({{}, refTo(component), time_ + std::max(0.0f, delay)});
    firstRemovalDue_ = std::min(firstRemovalDue_, removals_.back().due);
}

void World::runDueRemovals() {
    if (firstRemovalDue_ > time_ + kTimeSlack) return;  // most frames: the timed removals wait
    std::vector<PendingRemoval> due;
    firstRemovalDue_ = std::numeric_limits<double>::infinity();
    for (auto it = removals_.begin(); it != removals_.end();) {
        if (it->due <= time_ + kTimeSlack) {
            due.push_back(std::move(*it));
            it = removals_.erase(it);
        } else {
            firstRemovalDue_ = std::min(firstRemovalDue_, it->due);
            ++it;
        }
    }
    for (auto& r : due) {
        if (Object* o = r.object.get()) destroyObject(*o);
        if (Component* c = r.component.get()) destroyComponent(*c);
    }
}

void World::destroyObject(Object& object) { destroyObjects({object.shared_from_this()}); }

void World::destroyObjects(const std::vector<std::shared_ptr<Object>>& targets) {
    // Each tree in turn has its components disabled and leaves the world, exactly as if it were
    // removed alone; the delayed calls and root objects are swept once for the whole batch, so that
    // closing a scene of many objects takes time about linear in its size (n log n), not quadratic.
    const std::vector<std::shared_ptr<Object>> keep = targets;  // alive until the sweep is done
    // Sorted before the sweep and searched by halving: one allocation each, where a hash set would
    // make one per entry (a car leaving the road is removed this way every few seconds).
    std::vector<const Component*> gone;
    std::vector<const Object*> removed;  // roots
    std::vector<Component*> tree;
    for (const auto& target : keep) {
        Object& object = *target;
        if (object.world_ != this || object.removed_) continue;
        tree.clear();
        collectComponents(object, tree);
        for (Component* c : tree) {
            c->removalPending_ = true;
            if (c->enabledMomentRan_) {
                c->enabledMomentRan_ = false;
                detail::RunningScope running(*c);
                c->onDisable();
            }
        }
        for (Component* c : tree) {
            gone.push_back(c);
            untrack(*c);
        }
        object.visitTree([this](Object& o) {
            o.removalPending_ = true;
            o.removed_ = true;
            if (o.world_ == this) --objectCount_;
            return true;
        });
        if (object.parent_) {
            object.parent_->detachChild(object);
        } else {
            removed.push_back(&object);  // roots leave roots_ in the sweep below
        }
    }
    const auto among = [](const auto& sorted, const auto* item) {
        return std::binary_search(sorted.begin(), sorted.end(), item, std::less<>{});
    };
    if (!gone.empty()) {
        std::sort(gone.begin(), gone.end(), std::less<>{});
        std::erase_if(calls_, [&](const auto& entry) { return among(gone, entry.second.owner); });
        std::erase_if(startQueue_, [&](const Component* c) { return among(gone, c); });
    }
    if (!removed.empty()) {
        std::sort(removed.begin(), removed.end(), std::less<>{});
        std::erase_if(roots_,
                      [&](const std::shared_ptr<Object>& root) { return among(removed, root.get()); });
    }
}

void World::destroyComponent(Component& component) {
    if (!component.object_ || component.object_->world_ != this || component.sequence_ == 0) return;
    component.removalPending_ = true;
    if (component.enabledMomentRan_) {
        component.enabledMomentRan_ = false;
        detail::RunningScope running(component);
        component.onDisable();
    }
    dropCallsOf(component);
    std::erase(startQueue_, &component);
    untrack(component);
    auto& list = component.object_->components_;
    std::erase_if(list, [&](const auto& c) { return c.get() == &component; });
}

void World::compactComponents() {
    if (!componentsDirty_) return;
    const auto empty = [](const Listed& entry) { return entry.component == nullptr; };
    std::erase_if(components_, empty);
    for (auto& list : momentLists_) std::erase_if(list, empty);
    for (KindList& kind : kinds_) std::erase_if(kind.list, empty);
    componentsDirty_ = false;
}

// ---------------------------------------------------------------- scenes

namespace {

// A source's whole scene, built in one step.
class WholeSceneBuild final : public SceneBuild {
  public:
    WholeSceneBuild(SceneSource& source, int buildIndex) : source_(source), buildIndex_(buildIndex) {}
    bool step(Clock::time_point) override {
        roots_ = source_.buildScene(buildIndex_);
        return false;
    }
    std::vector<std::shared_ptr<Object>> takeRoots() override { return std::move(roots_); }

  private:
    SceneSource& source_;
    int buildIndex_;
    std::vector<std::shared_ptr<Object>> roots_;
};

}  // namespace

std::unique_ptr<SceneBuild> SceneSource::startBuild(int buildIndex) {
    return std::make_unique<WholeSceneBuild>(*this, buildIndex);
}

bool World::loadScene(int buildIndex) {
    if (!sceneSource_ || buildIndex < 0 || buildIndex >= sceneSource_->sceneCount()) {
        Log::error("there is no scene with build index " + std::to_string(buildIndex) +
                   " in the build list (it has " +
                   std::to_string(sceneSource_ ? sceneSource_->sceneCount() : 0) + ")");
        return false;
    }
    pendingScene_ = buildIndex;
    pendingBuild_.reset();  // a scene asked for again, or another, is built afresh
    return true;
}

void World::applyPendingScene() {
    while (applyPendingSceneInSteps(std::numeric_limits<double>::infinity())) {
    }
}

bool World::applyPendingSceneInSteps(double budget) {
    if (pendingScene_ < 0) return false;
    const int index = pendingScene_;
    try {
        const auto deadline =
            budget == std::numeric_limits<double>::infinity()
                ? SceneBuild::Clock::time_point::max()
                : SceneBuild::Clock::now() + std::chrono::duration_cast<SceneBuild::Clock::duration>(
                                                 std::chrono::duration<double>(budget));
        if (!pendingBuild_) pendingBuild_ = sceneSource_->startBuild(index);
        if (pendingBuild_->step(deadline)) return true;
        auto trees = pendingBuild_->takeRoots();
        pendingBuild_.reset();
        pendingScene_ = -1;
        openBuiltScene(index, std::move(trees));
    } catch (const std::exception& e) {
        pendingBuild_.reset();
        pendingScene_ = -1;
        Log::error(std::string("scene ") + std::to_string(index) + " was not opened: " + e.what());
    }
    return false;
}

void World::loadSceneNow(int buildIndex) {
    if (!sceneSource_ || buildIndex < 0 || buildIndex >= sceneSource_->sceneCount())
        throw std::out_of_range("there is no scene with build index " + std::to_string(buildIndex));
    // Build first: a scene that fails to build leaves the open scene as it was.
    openBuiltScene(buildIndex, sceneSource_->buildScene(buildIndex));
}

void World::openBuiltScene(int buildIndex, std::vector<std::shared_ptr<Object>> trees) {
    clearForSceneLoad();
    compactComponents();
    sceneIndex_ = buildIndex;
    ++scenesOpened_;
    adopt(trees);
}

void World::clearForSceneLoad() {
    std::vector<std::shared_ptr<Object>> leaving;
    for (const auto& root : roots_)
        if (!root->survivesSceneLoad()) leaving.push_back(root);
    destroyObjects(leaving);
}

}  // namespace engine
