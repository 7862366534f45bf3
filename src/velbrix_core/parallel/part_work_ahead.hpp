#pragma once
// Work over some parts of a package, on the machine's cores, begun before the caller has
// opened the package.
//
// Opening a package through libzip takes about 3 ms on a large deck. A thread started at once
// reads the package's central directory itself, takes the operation's parts among its names
// and works on them straight from the package's bytes; the caller joins in once libzip has
// opened the package. That thread's results count only if libzip then opened the same file and
// lists the same entries under the same names, so that every part it read is the one libzip
// would give; otherwise they are dropped and the parts worked on as usual. Parts that cannot be
// read straight from the bytes are read through libzip on the caller's thread, afterwards.

#include <atomic>
#include <concepts>
#include <cstddef>
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/zip/direct_part_reader.hpp"

namespace velbrix {

// An operation over some parts of a package, one output per part: which entries are its
// parts, what it reads of a part (straight from the package's bytes, or else through the
// PackageReader) and what it makes of that. read_directly gives nothing when some of what it
// reads is not the plain case. is_part, read_directly and work may run for several parts at
// once, each on its own thread; read runs on the caller's thread.
template <class Op>
concept PartOperation = requires(const Op& op, std::string_view part, const DirectPartReader& direct,
                                 PartInflater& inflater, const PackageReader& reader, typename Op::Input input) {
    { op.is_part(part) } -> std::same_as<bool>;
    { op.read_directly(direct, part, inflater) } -> std::same_as<std::optional<typename Op::Input>>;
    { op.read(reader, part) } -> std::same_as<Result<typename Op::Input>>;
    { op.work(part, std::move(input)) } -> std::same_as<Result<typename Op::Output>>;
};

// The outputs of `op` for `parts` (names of the reader's entries) in their order, or the first
// failure in that order, as one part after the other would give: the parts read straight from
// the package's bytes on up to as many threads as the machine has cores, the others then
// through libzip on this thread.
template <PartOperation Op>
[[nodiscard]] Result<std::vector<typename Op::Output>> work_over_parts_on_cores(const PackageReader& reader,
                                                                                const std::vector<std::string>& parts,
                                                                                const Op& op) {
    const DirectPartReader direct(reader);
    return work_over_inputs_on_cores<typename Op::Output>(
        parts.size(),
        [&](std::size_t i) {
            PartInflater inflater;
            return op.read_directly(direct, parts[i], inflater);
        },
        [&](std::size_t i) { return op.read(reader, parts[i]); },
        [&](std::size_t i, typename Op::Input input) { return op.work(parts[i], std::move(input)); });
}

// A package's central directory read from its file ahead of libzip.
class DirectoryAhead {
public:
    // Nothing to read through when the file cannot be opened or its directory read.
    explicit DirectoryAhead(std::string_view path);
    ~DirectoryAhead();
    DirectoryAhead(const DirectoryAhead&) = delete;
    DirectoryAhead& operator=(const DirectoryAhead&) = delete;

    // The reader of the package's parts by their raw names, or nullptr.
    [[nodiscard]] const DirectPartReader* parts() const { return direct_ ? &*direct_ : nullptr; }
    // Whether libzip's `reader` has the same file open, unchanged as far as its size and
    // modification time tell, and lists the same entries under the same names.
    [[nodiscard]] bool agrees_with(const PackageReader& reader) const;

private:
    int fd_ = -1;
    std::optional<DirectPartReader> direct_;
};

// The outputs of an operation over parts of the package at `path`, begun on construction and
// taken once libzip has opened the package.
template <PartOperation Op>
class PartWorkAhead {
public:
    using Output = typename Op::Output;

    PartWorkAhead(std::string_view path, Op op) : path_(path), op_(std::move(op)) {
        try {
            thread_ = std::jthread([this](std::stop_token stop) { start(stop); });
        } catch (const std::system_error&) {
            ready_ = true;  // no head start
        }
    }
    PartWorkAhead(const PartWorkAhead&) = delete;
    PartWorkAhead& operator=(const PartWorkAhead&) = delete;
    ~PartWorkAhead() { stop(); }

    // The outputs in the order of `parts` (names of the reader's entries), or the first failure
    // in that order.
    [[nodiscard]] Result<std::vector<Output>> results(const PackageReader& reader, const std::vector<std::string>& parts) {
        ready_.wait(false);
        if (!directory_ || !directory_->parts() || !directory_->agrees_with(reader)) {
            stop();
            return work_over_parts_on_cores(reader, parts, op_);
        }
        work(std::stop_token{});
        stop();
        if (failure_) std::rethrow_exception(failure_);
        std::unordered_map<std::string_view, std::size_t> slot_of;
        for (std::size_t i = 0; i < found_.size(); ++i) slot_of.emplace(found_[i], i);
        std::vector<Output> outputs;
        outputs.reserve(parts.size());
        for (const std::string& part : parts) {
            const auto slot = slot_of.find(part);
            auto output = slot != slot_of.end() && slots_[slot->second] ? std::move(*slots_[slot->second])
                                                                       : work_here(reader, part);
            if (!output) return pass(output);
            outputs.push_back(std::move(*output));
        }
        return outputs;
    }

private:
    // An exception while reading the directory leaves no head start; one while working is
    // kept for results() to throw again.
    void start(const std::stop_token& stop) {
        try {
            prepare();
        } catch (...) {
            directory_.reset();
        }
        ready_ = true;
        ready_.notify_one();
        if (!directory_ || !directory_->parts()) return;
        try {
            work(stop);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    void prepare() {
        directory_.emplace(path_);
        const DirectPartReader* direct = directory_->parts();
        if (!direct) return;
        for (const CentralRecord& record : direct->directory())
            if (op_.is_part(record.raw_name)) found_.push_back(record.raw_name);
        slots_.resize(found_.size());
    }

    // Works on the parts that neither thread has taken yet.
    void work(const std::stop_token& stop) {
        PartInflater inflater;
        for (std::size_t i = next_++; i < found_.size() && !stop.stop_requested(); i = next_++) {
            auto input = op_.read_directly(*directory_->parts(), found_[i], inflater);
            if (!input) continue;  // read through libzip afterwards
            slots_[i] = op_.work(found_[i], std::move(*input));
        }
    }

    Result<Output> work_here(const PackageReader& reader, std::string_view part) {
        auto input = op_.read(reader, part);
        if (!input) return pass(input);
        return op_.work(part, std::move(*input));
    }

    void stop() {
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
    }

    std::string path_;
    Op op_;
    std::optional<DirectoryAhead> directory_;
    std::vector<std::string> found_;  // the parts among the directory's names
    std::vector<std::optional<Result<Output>>> slots_;  // each written by the thread that took it
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> ready_{false};  // the starting thread has read the directory, or given up
    std::exception_ptr failure_;      // the starting thread's
    std::jthread thread_;  // declared last: stopped and joined before the rest goes
};

}  // namespace velbrix
