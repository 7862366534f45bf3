#pragma once
// One piece of work done ahead on another core while the caller goes on with its own (an
// input opened while files are read, say). No Python runs on that thread.

#include <future>
#include <utility>

namespace velbrix {

// Starts `work` (-> T) at once on another thread, or, when no thread can be started, leaves
// it for take() to do on the caller's.
template <class T>
class ReadAhead {
public:
    template <class Work>
    explicit ReadAhead(Work work) : future_(std::async(std::launch::async | std::launch::deferred, std::move(work))) {}

    // The work's value, waited for when it is not done yet. Once only.
    [[nodiscard]] T take() { return future_.get(); }

private:
    std::future<T> future_;
};

}  // namespace velbrix
