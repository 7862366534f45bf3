/*
 * Splits part names into pieces and joins them again, maps a part to its relationship part and
 * back, resolves and builds relative targets, and finds free numbers and names for new parts and
 * ids. Names are handled as plain strings split on "/", never checked against a package; only
 * next_free_numbered_part reads and extends the caller's name set. Slides are recognised by a
 * fixed prefix and suffix and ordered through natural_key, whose digit runs compare as numbers.
 */
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"

#include <algorithm>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view without_leading_slash(std::string_view name) { return name.starts_with('/') ? name.substr(1) : name; }

// prefix, one or more ASCII digits, suffix.
bool is_numbered_name(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // Requiring the name to be strictly longer than prefix plus suffix guarantees at least one
    // digit, so "ppt/slides/slide.xml" is not a slide.
    if (name.size() <= prefix.size() + suffix.size()) return false;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(digits.begin(), digits.end(), is_ascii_digit);
}

constexpr std::string_view slide_prefix = "ppt/slides/slide";

std::uint64_t digits_value(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying so the value never wraps; a run too large for 64 bits yields
        // 0. Leading zeros vanish: "02" gives 2.
        if (value > (UINT64_MAX - d) / 10) return 0;
        value = value * 10 + d;
    }
    return value;
}

}  // namespace

std::string relationship_part_name(std::string_view part_name) {
    const auto slash = part_name.rfind('/');
    // "ppt/slides/slide1.xml" gives "ppt/slides/_rels/slide1.xml.rels"; a name without "/" gets
    // the root "_rels", so "" gives "_rels/.rels".
    if (slash == std::string_view::npos) return fill("_rels/{}.rels", {part_name});
    return fill("{}/_rels/{}.rels", {part_name.substr(0, slash), part_name.substr(slash + 1)});
}

std::optional<std::string> relationship_source_part(std::string_view rels_part) {
    constexpr std::string_view rels_folder = "_rels";
    constexpr std::string_view rels_suffix = ".rels";
    const auto slash = rels_part.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view folder = rels_part.substr(0, slash);
    const std::string_view file = rels_part.substr(slash + 1);
    if (!file.ends_with(rels_suffix)) return std::nullopt;
    // The folder must be exactly "_rels" or end in "/_rels", so "x_rels/a.rels" is refused. Trace:
    // "ppt/slides/_rels/slide1.xml.rels" keeps "ppt/slides/" and adds "slide1.xml".
    if (folder != rels_folder && !(folder.ends_with(rels_folder) && folder[folder.size() - rels_folder.size() - 1] == '/'))
        return std::nullopt;
    std::string source(folder.substr(0, folder.size() - rels_folder.size()));
    source.append(file.substr(0, file.size() - rels_suffix.size()));
    return source;
}

std::vector<std::string_view> split_part_name(std::string_view name) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        const auto slash = name.find('/', start);
        // With no slash left, slash - start is huge and substr takes the rest, so a last piece is
        // always pushed: "" gives one empty piece.
        segments.push_back(name.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

std::string join_part_name(const std::vector<std::string_view>& segments) {
    std::string joined;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) joined += '/';
        joined += segments[i];
    }
    return joined;
}

std::string resolve_target(std::string_view source_part, std::string_view target) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    std::vector<std::string_view> segments = split_part_name(source_part);
    // Drops the source's file name; split always yields a piece, so this never pops an empty
    // vector. From "ppt/slides/slide1.xml", "../media/a.png" gives "ppt/media/a.png", and surplus
    // ".." stops at the root instead of failing.
    segments.pop_back();
    for (std::string_view segment : split_part_name(target)) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    return join_part_name(segments);
}

std::string make_relative_target(std::string_view source_part, std::string_view target_part) {
    std::vector<std::string_view> source_dirs = split_part_name(source_part);
    source_dirs.pop_back();
    const std::vector<std::string_view> target = split_part_name(target_part);
    // The target's last piece is its file name, so at most size - 1 pieces can be shared
    // directories. From "ppt/slides/slide1.xml" to "ppt/media/a.png": one common piece, one "..",
    // giving "../media/a.png".
    const std::size_t limit = std::min(source_dirs.size(), target.size() - 1);
    std::size_t common = 0;
    while (common < limit && source_dirs[common] == target[common]) ++common;
    std::vector<std::string_view> relative(source_dirs.size() - common, "..");
    relative.insert(relative.end(), target.begin() + static_cast<std::ptrdiff_t>(common), target.end());
    return join_part_name(relative);
}

bool same_part_name(std::string_view a, std::string_view b) {
    return equals_ignoring_ascii_case(without_leading_slash(a), without_leading_slash(b));
}

std::optional<std::uint64_t> next_unused_number(const std::set<std::uint64_t>& used, std::uint64_t first,
                                                std::uint64_t last, std::uint64_t count) {
    if (count == 0 || first > last || last - first < count - 1) return std::nullopt;
    // Taking largest + 1 only while the largest is below last keeps the addition from wrapping at
    // UINT64_MAX; if it falls below first or lacks room, the gap search decides.
    if (used.empty() || *used.rbegin() < last) {
        const std::uint64_t after_largest = used.empty() ? first : *used.rbegin() + 1;
        if (after_largest >= first && last - after_largest >= count - 1) return after_largest;
    }
    // The first gap of `count` unused numbers.
    std::uint64_t number = first;
    for (auto it = used.lower_bound(first); it != used.end(); ++it) {
        const std::uint64_t taken = *it;
        // number starts the current free stretch. Trace: used {1,2,5}, range 1..5, count 2: 1 and
        // 2 move number to 3, and 5 leaves a gap of 2, giving 3. A used last leaves nothing after
        // it.
        if (taken > last || taken - number >= count) break;
        if (taken == last) return std::nullopt;
        number = taken + 1;
    }
    if (last - number < count - 1) return std::nullopt;
    return number;
}

std::string next_free_numbered_part(PartNameSet& names, std::string_view template_part) {
    const auto slash = template_part.rfind('/');
    const std::size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view directory = template_part.substr(0, file_start);
    const std::string_view file = template_part.substr(file_start);
    const auto dot = file.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot);
    std::string_view stem = file.substr(0, file.size() - extension.size());
    while (!stem.empty() && is_ascii_digit(stem.back())) stem.remove_suffix(1);
    for (std::uint64_t n = 1;; ++n) {
        std::string candidate = fill("{}{}{}{}", {directory, stem, dec(n), extension});
        if (names.contains(candidate)) continue;
        names.insert(candidate);
        return candidate;
    }
}

// ---- slide names -----------------------------------------------------------------------

bool is_slide_part(std::string_view name) { return is_numbered_name(name, slide_prefix, ".xml"); }

std::vector<std::string> slide_parts_among(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return !is_slide_part(name); });
    std::vector<std::pair<NaturalKey, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) keyed.emplace_back(natural_key(name), std::move(name));
    // Stable, so names with equal keys, such as slide02 and slide2, keep their input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& entry : keyed) names.push_back(std::move(entry.second));
    return names;
}

bool is_slide_layout_part(std::string_view name) {
    return is_numbered_name(name, "ppt/slideLayouts/slideLayout", ".xml");
}

std::optional<std::uint64_t> slide_number(std::string_view name) {
    constexpr std::string_view suffix = ".xml";
    if (name.size() < slide_prefix.size() + suffix.size()) return std::nullopt;
    if (!name.starts_with(slide_prefix) || !name.ends_with(suffix)) return std::nullopt;
    return parse_u64(name.substr(slide_prefix.size(), name.size() - slide_prefix.size() - suffix.size()));
}

NaturalKey natural_key(std::string_view text) {
    NaturalKey key;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool digits = is_ascii_digit(text[i]);
        std::size_t j = i;
        while (j < text.size() && is_ascii_digit(text[j]) == digits) ++j;
        const std::string_view run = text.substr(i, j - i);
        // "slide10.xml" becomes "slide", 10, ".xml", so comparing keys ranks slide2 below slide10.
        if (digits) key.emplace_back(digits_value(run));
        else key.emplace_back(std::string(run));
        i = j;
    }
    return key;
}

bool natural_less(std::string_view a, std::string_view b) { return natural_key(a) < natural_key(b); }

}  // namespace velbrix
