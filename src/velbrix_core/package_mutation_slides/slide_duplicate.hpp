#pragma once
// Slide duplication: a copy of one slide as the new last slide. Parts that editing the copy
// must not share with the source (charts with their workbooks and styles, notes, comments,
// embedded objects) are copied under new numbered names; pictures, media and the layout
// are shared. Any other relationship type is refused before anything is written.

#include <map>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/slide_records.hpp"

namespace velbrix {

using RelationshipTargetMap = std::map<std::string, std::string, std::less<>>;

// The relationship part text with the Target of every relationship whose Id is in `targets`
// replaced by the mapped text; everything else passes through unchanged.
[[nodiscard]] Result<std::string> rewrite_relationship_targets(std::string_view rels_text,
                                                               const RelationshipTargetMap& targets);

[[nodiscard]] Result<SlideAddSummary> duplicate_slide(std::string_view input, std::string_view output,
                                                      std::string_view source_slide_part);

}  // namespace velbrix
