#pragma once
// Work over many parts of a package, for the operations that edit many at once: each part
// read and turned into a result, or turned into its new content while the package is
// written. The operation says what it reads and what it makes of it; which bytes are read
// where, and how many threads do the work, is decided here.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/zip/direct_part_reader.hpp"

namespace velbrix {

// `work(i, bytes)` (a Result<T>) over the bytes of each of `parts` as the input holds them:
// the results in the order of `parts`, or the first failure in that order, as working on one
// part after the other gives. Nothing may be pending on these parts in the editor yet.
//
// The parts that the package's bytes plainly hold are read and worked on side by side on the
// machine's cores; the others are read through libzip on the calling thread, after the rest.
template <class T, class Work>
[[nodiscard]] Result<std::vector<T>> work_over_parts(const SlideEditor& editor, const std::vector<std::string>& parts,
                                                     const Work& work) {
    const DirectPartReader direct(editor.reader());
    return work_over_inputs_on_cores<T>(
        parts.size(),
        [&](std::size_t i) -> std::optional<std::string> {
            auto read = direct.read(parts[i]);
            if (read.outcome != DirectPartReader::Outcome::Read) return std::nullopt;
            return std::move(read.bytes);
        },
        [&](std::size_t i) { return editor.read_part(parts[i]); }, work);
}

template <class T>
struct PartsRewritten {
    std::vector<T> results;  // in the order of the parts, their new content moved out
    PackageFacts facts;
};

// Each of `parts` replaced by the content that `rewrite(i, bytes)` (a Result<T>) makes, the
// member `content` of its result, and the editor's changes committed under `policy`. Nothing
// may be pending on these parts in the editor yet. The answer is the one that rewriting one
// part after the other and then committing gives: every result in order; else the first
// failure in the order of `parts`; else the commit's failure.
//
// The parts are read first, side by side (work_over_parts). Each is rewritten just before the
// writer deflates it, on the writer's thread that deflates new contents, so that rewriting
// overlaps the copying of the package; `rewrite` must not read the package through libzip.
// Parts the writer did not reach, after a failure, are rewritten here afterwards, so that an
// earlier part's failure is found first.
template <class T, class Rewrite>
[[nodiscard]] Result<PartsRewritten<T>> rewrite_parts_while_writing(SlideEditor& editor,
                                                                    const std::vector<std::string>& parts,
                                                                    std::string T::*content, const Rewrite& rewrite,
                                                                    CopyPolicy policy) {
    const auto as_read = [](std::size_t, std::string bytes) -> Result<std::string> { return bytes; };
    auto read = work_over_parts<std::string>(editor, parts, as_read);
    if (!read) {  // an earlier part's rewrite may fail first
        auto rewritten = work_over_parts<T>(editor, parts, rewrite);
        return std::unexpected(rewritten ? std::move(read.error()) : std::move(rewritten.error()));
    }
    std::vector<std::optional<Result<T>>> made(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        editor.make_part(parts[i], [&, i]() -> Result<std::string> {
            made[i] = rewrite(i, (*read)[i]);
            if (!*made[i]) return pass(std::as_const(*made[i]));  // kept for the answer below
            return std::move((**made[i]).*content);
        });
    }
    auto facts = editor.commit(policy);
    PartsRewritten<T> out;
    out.results.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!made[i]) made[i] = rewrite(i, (*read)[i]);  // not reached by the writer
        if (!*made[i]) return pass(*made[i]);
        out.results.push_back(std::move(**made[i]));
    }
    if (!facts) return pass(facts);
    out.facts = *facts;
    return out;
}

}  // namespace velbrix
