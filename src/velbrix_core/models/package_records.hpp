#pragma once
// Records of the package layer: relationships, the package manifest and the package facts
// that end every editing summary. Each record's JSON writer lists its fields in order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/json/json_writer.hpp"
#include "velbrix_core/models/fields.hpp"

namespace velbrix {

struct RelationshipSummary {
    std::string id;
    std::string relationship_type;
    std::string target;
    std::optional<std::string> target_mode;
};

template <>
inline constexpr auto record_fields<RelationshipSummary> = fields(
    field("id", &RelationshipSummary::id),
    field("relationship_type", &RelationshipSummary::relationship_type),
    field("target", &RelationshipSummary::target),
    field("target_mode", &RelationshipSummary::target_mode));

enum class PartKind : std::uint8_t { Relationships, Vba, Xml, Media, Embedding, Binary };

inline constexpr const char* part_kind_names[] = {"relationships", "vba", "xml", "media", "embedding", "binary"};

inline void write_json(JsonWriter& w, PartKind kind) { w.value(part_kind_names[static_cast<std::size_t>(kind)]); }

struct PartRecord {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;
    PartKind kind = PartKind::Binary;
};

template <>
inline constexpr auto record_fields<PartRecord> = fields(
    field("name", &PartRecord::name),
    field("size", &PartRecord::size),
    field("sha256", &PartRecord::sha256),
    field("kind", &PartRecord::kind));

struct PackageManifest {
    std::string path;
    std::vector<PartRecord> parts;
};

template <>
inline constexpr auto record_fields<PackageManifest> = fields(
    field("path", &PackageManifest::path),
    field("parts", &PackageManifest::parts));

// Counted while a package is written; the last two fields of every editing summary.
struct PackageFacts {
    std::uint64_t part_count = 0;
    bool has_vba = false;
};

template <>
inline constexpr auto record_fields<PackageFacts> =
    fields(field("part_count", &PackageFacts::part_count), field("has_vba", &PackageFacts::has_vba));

// build_info_json: keys in byte order, values fixed at build time.
struct BuildInfo {
    std::string build_profile = "release";
    bool debug_assertions = false;
    std::string package = "velbrix-py";
    std::string version = "0.1.2";
};

template <>
inline constexpr auto record_fields<BuildInfo> = fields(
    field("build_profile", &BuildInfo::build_profile),
    field("debug_assertions", &BuildInfo::debug_assertions),
    field("package", &BuildInfo::package),
    field("version", &BuildInfo::version));

}  // namespace velbrix
