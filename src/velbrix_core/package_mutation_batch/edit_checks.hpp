#pragma once
// The values an edit batch refuses before the package is opened.

#include <cstdint>

#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"

namespace velbrix {

// InvalidInput when an edit's value is outside what the file format can hold (sizes,
// colours, levels, alignments, spacings, margins, coordinates, texts), or a value is given
// while its set_ flag is false. `position` is the edit's place in the batch, for messages.
[[nodiscard]] Result<void> check_edit(std::uint64_t position, const EditOperation& edit);

}  // namespace velbrix
