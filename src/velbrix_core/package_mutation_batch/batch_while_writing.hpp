#pragma once
// A batch that deletes nothing and reorders nothing, so that no edit decides which parts are
// written: each slide is edited while the package is written, just before it is stored.

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/package_mutation_batch/slide_groups.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

// The slides of `groups` edited and the package committed, the counts added to `summary`.
// The first failure in slide order is the answer, as editing one slide after the other gives.
[[nodiscard]] Result<EditBatchSummary> apply_while_writing(SlideEditor& editor, const SlideGroups& groups,
                                                           EditBatchSummary summary);

}  // namespace velbrix
