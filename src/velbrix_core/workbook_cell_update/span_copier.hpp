#pragma once
// Rewriting a part in place: the rewriter names the events it replaces or inserts before,
// and every stretch of the source in between is copied as it stands, in one piece.

#include <cstddef>
#include <string_view>

#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// Copies the source between the places where the rewriter writes something new, each
// untouched stretch in one piece.
class SpanCopier {
public:
    SpanCopier(std::string_view source, xml::EventWriter& out) : source_(source), out_(out) {}
    // Copies everything before `e`.
    void copy_before(const xml::Event& e) {
        const std::size_t start = start_of(e);
        out_.write_raw(source_.substr(done_, start - done_));
        done_ = start;
    }
    // Copies everything before `e` and leaves `e` out.
    void drop(const xml::Event& e) {
        copy_before(e);
        done_ = end_of(e);
    }
    // Leaves out everything up to the end of `last` as well.
    void drop_through(const xml::Event& last) { done_ = end_of(last); }
    void finish() {
        out_.write_raw(source_.substr(done_));
        done_ = source_.size();
    }

private:
    [[nodiscard]] std::size_t start_of(const xml::Event& e) const {
        return static_cast<std::size_t>(e.raw.data() - source_.data());
    }
    [[nodiscard]] std::size_t end_of(const xml::Event& e) const { return start_of(e) + e.raw.size(); }

    std::string_view source_;
    xml::EventWriter& out_;
    std::size_t done_ = 0;
};

}  // namespace velbrix
