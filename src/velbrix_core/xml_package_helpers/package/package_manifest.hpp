#pragma once
// The package manifest: every entry with its size, SHA-256 digest and kind.

#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"

namespace velbrix {

// The kind of an entry by its name: the first matching row of the kind table.
[[nodiscard]] PartKind part_kind_of(std::string_view name);

// Opens the package at `path` and inspects it; `path` is reported as given.
[[nodiscard]] Result<PackageManifest> inspect_package(std::string_view path);

// One record per entry (directories included), sorted by name byte by byte. Each entry is
// streamed through the digest, so memory stays at one copy buffer whatever the entry size.
[[nodiscard]] Result<PackageManifest> inspect_archive(const PackageReader& reader, std::string_view path);

// Whether any part of the manifest is a macro project.
[[nodiscard]] bool has_vba(const PackageManifest& manifest);

}  // namespace velbrix
