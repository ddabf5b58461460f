#pragma once
// A multicast event. Handlers are identified by their owner, so an owner removes exactly its own
// handler. Raising calls every handler once, in the order they were added, with the raise's
// arguments; a handler added or removed during a raise takes effect from the next raise.
//
// Event has no arguments (the game's won and lost events); EventOf<Args...> passes some (the ad
// network's reward notification).

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class EventOf {
  public:
    using Handler = std::function<void(Args...)>;

    // Adding twice for the same owner adds a second handler, as a multicast list does.
    void add(const void* owner, Handler handler) { handlers_.push_back({owner, std::move(handler)}); }

    // Removes the most recently added handler of this owner, if any.
    void remove(const void* owner) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->owner == owner) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    // Removes every handler of this owner.
    void removeAll(const void* owner) {
        std::erase_if(handlers_, [owner](const Entry& entry) { return entry.owner == owner; });
    }

    void raise(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& entry : snapshot) entry.handler(args...);
    }

    int handlerCount() const { return static_cast<int>(handlers_.size()); }
    int handlerCount(const void* owner) const {
        int n = 0;
        for (const auto& entry : handlers_) n += entry.owner == owner;
        return n;
    }

  private:
    struct Entry {
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

using Event = EventOf<>;

}  // namespace engine
