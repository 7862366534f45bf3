#pragma once
// Embedded objects on slides, shown as icons.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/media_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// An embedded object shown as an icon (the built-in one without `icon_path`) at the target.
// An OLE compound file becomes an OLE object part; an Office document (a ZIP package)
// becomes a package part of its own type.
[[nodiscard]] Result<OleObjectAddSummary> add_slide_ole_object_with_target(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view object_path, std::string_view prog_id, std::uint64_t x_emu, std::uint64_t y_emu,
    std::uint64_t cx_emu, std::uint64_t cy_emu, std::optional<std::string_view> icon_path, std::uint64_t icon_cx_emu,
    std::uint64_t icon_cy_emu);

}  // namespace velbrix
