#pragma once
// Work spread over the machine's cores: large parts deflated in pieces, slides summarised side
// by side. No Python runs on these threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velbrix {

// Calls `work(i)` once for each i in [0, count), on up to as many threads as the machine has
// cores, this one included; returns when all calls have returned. An exception thrown by a call
// stops the handing out of further indices and is thrown again here (the first one), so that
// it reaches the caller's thread instead of ending the process.
template <class Work>
void for_each_index_on_cores(std::size_t count, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::mutex failure_lock;
    std::exception_ptr failure;
    const auto run = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        } catch (...) {
            next = count;
            const std::lock_guard hold(failure_lock);
            if (!failure) failure = std::current_exception();
        }
    };
    const std::size_t threads = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
        run();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace velbrix
