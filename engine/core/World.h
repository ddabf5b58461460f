#pragma once
// The world: the open scene's objects, the frame loop, time, delayed calls, removal, queries and
// scene loading. Everything runs on one thread.
//
// One frame, in this order (docs/architecture.md):
//   1. a pending scene load
//   2. onStart of components that have not started (again, for copies those starts make)
//   3. input (systems' beginFrame)
//   4. fixed physics steps: onFixedUpdate moments, then the systems' physics step with its reports
//   5. onUpdate
//   6. delayed calls that are due
//   7. onLateUpdate
//   8. drawing (systems' draw)
//   9. removals that are due, children included, onDisable first

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Contacts.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {

class World;

// A part of the engine that takes part in the frame: physics, drawing, input, sound.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame(World&) {}          // input
    virtual void physicsStep(World&, float) {}  // after the onFixedUpdate moments of a step
    virtual void draw(World&) {}
    virtual void endFrame(World&) {}  // after the removals
};

// A scene's objects built a piece at a time (SceneSource::startBuild), detached from any world.
class SceneBuild {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~SceneBuild() = default;
    // Builds on until the deadline (a piece at least); true while there is more. Throws as
    // SceneSource::buildScene does.
    virtual bool step(Clock::time_point deadline) = 0;
    // The roots, once step has said there is no more.
    virtual std::vector<std::shared_ptr<Object>> takeRoots() = 0;
};

// Builds the objects of a scene. The scene module provides it; see engine/scene/SceneLibrary.h.
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual int sceneCount() const = 0;
    // Builds the scene's objects detached from any world, or throws std::exception with a message
    // naming what is wrong. Nothing of a scene that fails runs.
    virtual std::vector<std::shared_ptr<Object>> buildScene(int buildIndex) = 0;
    // The same in pieces; a source that cannot split its work builds the whole scene in one step.
    virtual std::unique_ptr<SceneBuild> startBuild(int buildIndex);
};

class World {
  public:
    struct Settings {
        double fixedStep = 0.02;   // seconds of scaled game time per physics step
        int maxStepsPerFrame = 8;  // the accumulator drops time beyond this many steps
        std::uint64_t seed = 1;
    };

    World();
    explicit World(Settings settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- the frame
    // Runs one frame of the given real duration in seconds; game time advances by it times timeScale.
    void frame(double realSeconds);
    std::uint64_t frameCount() const { return frameCount_; }

    // ---- time
    double time() const { return time_; }          // scaled game seconds since the world began
    double realTime() const { return realTime_; }  // the sum of the frames' real durations
    // The duration of the current frame in scaled seconds; inside a physics step, the step's duration.
    float deltaTime() const { return inPhysicsStep_ ? static_cast<float>(settings_.fixedStep) : deltaTime_; }
    float fixedDeltaTime() const { return static_cast<float>(settings_.fixedStep); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    Random& random() { return random_; }

    // ---- objects
    // A new empty root object (or child of parent), live at once.
    Object& createObject(std::string name, Object* parent = nullptr);
    // Brings detached trees into the world: every component is created, then every one enabled.
    // Roots become root objects; pass a parent to put them under it, keeping their world placement.
    void adopt(const std::vector<std::shared_ptr<Object>>& roots, Object* parent = nullptr);
    // Removal at the end of this frame, or of the frame in which the delay has passed.
    void remove(Object& object, float delay = 0);
    void remove(Component& component, float delay = 0);

    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }

    // ---- queries (active means the object is active in the hierarchy)
    // The first one for which accept(T&) holds, without looking further.
    template <class T, class Accept>
    T* findFirst(Accept accept) const {
        for (const Listed& entry : components_)
            if (Component* c = entry.component; c && c->object_->activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c); t && accept(*t)) return t;
        return nullptr;
    }
    template <class T>
    T* findFirst() const {
        return findFirst<T>([](const T&) { return true; });
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (const KindList* kind = kindListOf(typeid(T))) {
                for (const Listed& entry : kind->list)
                    if (Component* c = entry.component; c && c->object_->activeInHierarchy())
                        out.push_back(static_cast<T*>(c));
                return out;
            }
        }
        for (const Listed& entry : components_)
            if (Component* c = entry.component; c && c->object_->activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Keeps a list of the components of a kind from now on, as of every component, so that
    // findAll of that kind walks it rather than every component: for a kind found every frame (the
    // drawables) in a world of thousands of components. Asking again changes nothing.
    template <class T>
    void keepListOf() {
        static_assert(std::is_base_of_v<Component, T>);
        if (kindListOf(typeid(T))) return;
        KindList kind{&typeid(T), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }, {}};
        for (const Listed& entry : components_)
            if (entry.component && kind.is(*entry.component)) kind.list.push_back(entry);
        kinds_.push_back(std::move(kind));
    }
    // The first active object with this tag, in creation order.
    Object* findWithTag(std::string_view tag) const;
    Object* findByName(std::string_view name) const;

    // ---- contacts, delivered by the physics module to every active and enabled component of an object
    void sendTriggerEnter(Object& receiver, const TriggerEnter& contact);
    void sendCollisionBegin(Object& receiver, const Collision& collision);

    // ---- scenes
    void setSceneSource(std::shared_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    // Opens the scene with this build index at the start of the next frame. Returns false, logs and
    // changes nothing when there is no such scene.
    bool loadScene(int buildIndex);
    // Opens a scene now, outside the frame (start-up and tests). Throws what the scene source throws.
    void loadSceneNow(int buildIndex);
    int sceneIndex() const { return sceneIndex_; }
    // How many scenes have been opened: a new number for each opening, a scene opened again included.
    std::uint64_t scenesOpened() const { return scenesOpened_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }
    // Opens the scene that loadScene asked for now, as the next frame would at its start; a scene
    // that fails to build is logged and the open scene stays.
    void applyPendingScene();
    // The same a piece at a time, outside the frame: each call builds for about `budget` seconds and
    // says whether the opening has more to do; the call that finds the scene built opens it (the
    // scene before goes, the new one's components are created and enabled), as applyPendingScene
    // would. A browser takes each piece in a task of its own, so that opening a level never holds the
    // page up for long. Nothing of the new scene runs before it opens, and a frame that comes first
    // finishes the opening at its start; a loadScene meanwhile starts the opening over.
    bool applyPendingSceneInSteps(double budget);

    // ---- systems and services
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Services are shared objects owned elsewhere (the store, assets, the platform).
    template <class T>
    void setService(T* service) {
        setServiceOf(typeid(T), service);
    }
    template <class T>
    T* findService() const {
        return static_cast<T*>(findServiceOf(typeid(T)));
    }
    template <class T>
    T& service() const {
        if (T* s = findService<T>()) return *s;
        missingService(typeid(T).name());
    }

    // ---- delayed calls (used through Component::invoke)
    void schedule(Component& owner, std::string name, double delay, double interval,
                  std::function<void()> call);
    void cancel(Component& owner, std::string_view name);
    int pendingCalls(const Component& owner, std::string_view name) const;
    int pendingCallCount() const { return static_cast<int>(calls_.size()); }

    std::size_t objectCount() const { return objectCount_; }
    std::size_t componentCount() const;

  private:
    friend class Object;
    friend class Component;

    // A component in one of the world's lists, beside its creation order. Every list is kept in
    // creation order, so a component is found in it by binary search; one that leaves a list leaves
    // its entry empty until the end of the frame, so that nothing moves while a moment runs.
    struct Listed {
        std::uint64_t sequence;
        Component* component;
    };

    struct DelayedCall {
        Component* owner;
        std::string name;
        double due;
        double interval;  // < 0: once
        std::uint64_t order;
        std::uint64_t lastFrame;  // the frame in which a repeating call last ran
        std::function<void()> call;
    };
    struct PendingRemoval {
        Ref<Object> object;
        Ref<Component> component;
        double due;
    };

    [[noreturn]] static void missingService(const char* type);
    void setServiceOf(const std::type_info& type, void* service);
    void* findServiceOf(const std::type_info& type) const;
    void register_(Object& object);
    void register_(Component& component);
    void runStarts();
    void runDueCalls();
    void dropCallsOf(const Component& owner);
    void runDueRemovals();
    void destroyObject(Object& object);
    // Disables and takes out each tree in turn, as destroyObject would one by one, in linear time.
    void destroyObjects(const std::vector<std::shared_ptr<Object>>& trees);
    void destroyComponent(Component& component);
    void compactComponents();
    void track(Component& component);
    void untrack(Component& component);
    // A started component that is active and enabled joins the lists of the frame moments it may
    // still use, and leaves them when it is switched off.
    void listMoments(Component& component);
    void unlistMoments(Component& component);
    static std::size_t momentIndex(std::uint8_t moment);
    // Runs one frame moment over its list, in creation order: a component switched on meanwhile
    // gets the moment in this run when it comes later in creation order, and components that do not
    // override the moment leave the list.
    template <class Call>
    void runMoment(std::uint8_t moment, Call call);
    void clearForSceneLoad();

    // Moments, with the bookkeeping that keeps each at most once per change.
    void createAndEnable(const std::vector<Component*>& components);
    void refreshEnabled(Component& component);

    Settings settings_;
    Random random_;
    double time_ = 0;
    double realTime_ = 0;
    float deltaTime_ = 0;
    float timeScale_ = 1;
    double accumulator_ = 0;
    bool inPhysicsStep_ = false;
    std::uint64_t frameCount_ = 0;

    std::vector<std::shared_ptr<Object>> roots_;
    std::vector<Listed> components_;  // every component in the world
    // Per frame moment (physics step, frame step, after-frame step), the started, active and enabled
    // components that may still want it: one that turns out not to override it leaves its list for
    // good, so a frame visits only the components that have work in it.
    std::array<std::vector<Listed>, 3> momentLists_;
    struct KindList {
        const std::type_info* type;
        bool (*is)(Component&);
        std::vector<Listed> list;  // in creation order, like components_
    };
    std::vector<KindList> kinds_;  // keepListOf
    const KindList* kindListOf(const std::type_info& type) const {
        for (const KindList& kind : kinds_)
            if (*kind.type == type) return &kind;
        return nullptr;
    }
    std::uint64_t momentListInsertions_ = 0;  // entries added, which move the later ones
    bool componentsDirty_ = false;            // some entries are empty
    std::vector<Component*> startQueue_;
    std::uint64_t nextSequence_ = 1;
    std::size_t objectCount_ = 0;

    std::map<std::uint64_t, DelayedCall> calls_;  // by scheduling order
    std::uint64_t nextCallOrder_ = 1;
    std::vector<PendingRemoval> removals_;
    double firstRemovalDue_ = std::numeric_limits<double>::infinity();  // the earliest due of removals_

    std::shared_ptr<SceneSource> sceneSource_;
    int sceneIndex_ = -1;
    std::uint64_t scenesOpened_ = 0;
    int pendingScene_ = -1;
    std::unique_ptr<SceneBuild> pendingBuild_;  // of pendingScene_, begun by applyPendingSceneInSteps
    // Opens the pending scene once its build has finished: ends the old scene, adopts the new one.
    void openBuiltScene(int buildIndex, std::vector<std::shared_ptr<Object>> trees);

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    // A handful, looked up many times a frame: a short list is searched faster than the type's
    // name is hashed.
    struct ServiceEntry {
        const std::type_info* type;
        void* service;
    };
    std::vector<ServiceEntry> services_;
};

}  // namespace engine
