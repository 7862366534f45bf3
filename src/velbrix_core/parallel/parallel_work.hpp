#pragma once
// Work spread over the machine's cores: large parts deflated in pieces, slides summarised or
// edited side by side. No Python runs on these threads.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "velbrix_core/models/error.hpp"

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

// Calls `work(i, slot)` for each i in [0, count), in order, on another thread (slot 0) ahead of
// the caller, who takes the results in the same order, each as soon as it is ready (an
// exception thrown by a call is thrown again by its take). A caller that would wait longer than
// a moment makes the next call not yet started itself (slot 1), so that both threads work when
// the caller has nothing else to do; state that calls share goes by slot. Where no thread can be started,
// take makes its call itself. Calls not yet started when the object goes are dropped.
template <class T>
class WorkAhead {
public:
    using Work = std::function<T(std::size_t index, std::size_t slot)>;
    static constexpr std::size_t slots = 2;

    WorkAhead(std::size_t count, Work work) : work_(std::move(work)), promises_(count) {
        for (std::promise<T>& promise : promises_) futures_.push_back(promise.get_future());
        if (count == 0) return;
        try {
            worker_ = std::jthread([this](std::stop_token stop) {
                for (std::size_t i = next_++; i < promises_.size() && !stop.stop_requested(); i = next_++) run(i, 0);
            });
        } catch (const std::system_error&) {
            inline_ = true;
        }
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    [[nodiscard]] T take(std::size_t i) {
        if (inline_) return work_(i, 1);
        // A moment's wait first: the call under way is most often short, and the next one may
        // be long (a picture's CRC), better left to the other thread while this one copies.
        auto status = futures_[i].wait_for(std::chrono::microseconds(200));
        while (status != std::future_status::ready) {
            const std::size_t next = next_++;
            if (next >= promises_.size()) break;
            run(next, 1);
            status = futures_[i].wait_for(std::chrono::seconds(0));
        }
        return futures_[i].get();
    }

private:
    void run(std::size_t i, std::size_t slot) {
        try {
            promises_[i].set_value(work_(i, slot));
        } catch (...) {
            promises_[i].set_exception(std::current_exception());
        }
    }

    Work work_;
    std::vector<std::promise<T>> promises_;
    std::vector<std::future<T>> futures_;
    std::atomic<std::size_t> next_{0};  // the next call to start
    bool inline_ = false;
    std::jthread worker_;  // declared last: stopped and joined before the rest goes
};

// Work over `count` inputs spread over the machine's cores: input i comes from `read_aside(i)`
// (any thread; nothing when it must be read otherwise) or else from `read_here(i)` (this
// thread, in order, after the rest), and `work(i, input)` turns it into a Result<T>. The
// results in order, or the first failure in that order, as one input after the other would
// give.
template <class T, class ReadAside, class ReadHere, class Work>
Result<std::vector<T>> work_over_inputs_on_cores(std::size_t count, const ReadAside& read_aside,
                                                 const ReadHere& read_here, const Work& work) {
    std::vector<std::optional<Result<T>>> done(count);
    for_each_index_on_cores(count, [&](std::size_t i) {
        if (auto input = read_aside(i)) done[i] = work(i, std::move(*input));
    });
    std::vector<T> results;
    results.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!done[i]) {
            auto input = read_here(i);
            if (!input) return pass(input);
            done[i] = work(i, std::move(*input));
        }
        if (!*done[i]) return pass(*done[i]);
        results.push_back(std::move(**done[i]));
    }
    return results;
}

}  // namespace velbrix
