#pragma once
// The values an edit batch refuses before the package is opened, and how any failure of an
// edit names it.

#include <cstddef>
#include <cstdint>

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

// InvalidInput when an edit's value is outside what the file format can hold (sizes,
// colours, levels, alignments, spacings, margins, coordinates, texts), or a value is given
// while its set_ flag is false; named by edit_failure. `position` is the edit's place in the batch.
[[nodiscard]] Result<void> check_edit(std::uint64_t position, const EditOperation& edit);

// The edit's type as the batch's JSON names it ("set_text_run_bold").
[[nodiscard]] std::string_view edit_type(const EditOperation& edit);

// `error` as a failure of the edit at `position` in the batch, of the same kind:
// "edit 2 (set_text_run_bold): run index 9 ...", so that the caller knows which edit to mend.
[[nodiscard]] std::unexpected<VelbrixError> edit_failure(std::size_t position, const EditOperation& edit,
                                                         const VelbrixError& error);

}  // namespace velbrix
