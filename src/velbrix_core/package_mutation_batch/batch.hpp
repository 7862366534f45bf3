#pragma once
// Edit batches: a list of edits applied to one package in one rewrite. Edits are checked
// whole before the package is opened (edit_checks.hpp), grouped by slide, applied to each
// slide's XML in batch order, shape and group-child deletions last (with the animations that
// target the deleted shapes and the relationships only they used; edit_dispatch.hpp,
// shape_deletion.hpp), then at most one slide reorder; parts that nothing refers to any more
// leave the package (unused_relationships.hpp).

#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

[[nodiscard]] Result<EditBatchSummary> apply_edit_batch(std::string_view input, std::string_view output,
                                                        const std::vector<EditOperation>& edits);
// The same with the batch as the module receives it, read from its JSON text beforehand.
[[nodiscard]] Result<EditBatchSummary> apply_edit_batch_from_json(std::string_view input, std::string_view output,
                                                                  const JsonArg<std::vector<EditOperation>>& edits);

}  // namespace velbrix
