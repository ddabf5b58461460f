#pragma once
// Work handed to the main thread: any thread posts, the frame loop delivers. Ad networks learn of
// rewards on threads of their own, and the game's handlers touch scene objects.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    // Runs, in order, what was posted before the call; a task posted meanwhile waits for the next one.
    int deliver() {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(mutex_);
            due.swap(tasks_);
        }
        for (auto& task : due) task();
        return static_cast<int>(due.size());
    }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
