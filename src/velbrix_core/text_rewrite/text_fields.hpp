#pragma once
// Filling text fields: every occurrence of many keys replaced in the paragraphs of slides and
// their notes, in one pass per part, also where a key runs over several runs.
//
// In a paragraph, the text of consecutive runs is searched as one text; anything else between
// them (a field, a line break, any other element) ends that text, and a field's own text is
// never searched. At each position the longest key wins; values are never searched again.
// The value goes into the run where the match starts (its formatting), the runs the match
// covered lose the covered text, and a run left with no text is removed; every other byte
// of the paragraph stays as it was. Line feeds (and carriage returns, vertical tabs) in a
// value become line breaks in the paragraph; the rest of the value is written by the plain
// text rule (text_helpers.hpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/text_field_records.hpp"
#include "velbrix_core/text_rewrite/field_matcher.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

// InvalidInput when a key is empty or longer than the limit, or there are more fields than
// the limit.
[[nodiscard]] Result<void> check_text_fields(const TextFields& fields);

// The matcher of the fields' keys.
[[nodiscard]] KeyMatcher match_text_field_keys(const TextFields& fields);

// A part with its fields filled, and the key (index into the fields) of each replacement, in
// document order.
struct FieldsFilled {
    std::string xml;
    std::vector<std::size_t> keys;
};

// The fields filled in the paragraphs of a slide or notes part (see above).
[[nodiscard]] Result<FieldsFilled> fill_text_fields_in_part(std::string_view part_xml, const KeyMatcher& matcher,
                                                            const TextFields& fields);

// The same for one slide, as an edit of a batch: count = replacements.
[[nodiscard]] Result<SlideEdit> fill_text_fields_in_slide(std::string_view slide_xml, const TextFields& fields);

// The fields filled on the slides at `slide_indices` (every slide without them) and their
// notes slides, in one rewrite of the package. "slide index {} was not found" for an index
// past the last slide.
[[nodiscard]] Result<TextFieldsFillSummary> fill_text_fields(std::string_view input, std::string_view output,
                                                             const JsonArg<TextFields>& fields,
                                                             std::optional<std::vector<std::uint64_t>> slide_indices);

}  // namespace velbrix
