/*
 * Declares the summaries returned after adding a picture, movie or embedded object to a slide, or
 * after replacing picture bytes, each paired with a field table. Every table lists its members in
 * declaration order and ends by flattening PackageFacts. The package facts therefore appear at the
 * top level of each JSON object, after the operation-specific keys.
 */
#pragma once
// Records of pictures, movies, OLE objects and picture replacement.

#include <cstdint>
#include <string>
#include <vector>

#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// A picture added (its media part new or reused).
struct ImageAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::string relationship_id;
    std::string image_part;
    std::uint64_t shape_id = 0;
    // Flattened in the table below, so its members join this object's keys rather than nesting
    // under "facts".
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<ImageAddSummary> = fields(
    field("path", &ImageAddSummary::path), field("slide_index", &ImageAddSummary::slide_index),
    field("slide_part", &ImageAddSummary::slide_part), field("relationship_id", &ImageAddSummary::relationship_id),
    field("image_part", &ImageAddSummary::image_part), field("shape_id", &ImageAddSummary::shape_id),
    flattened(&ImageAddSummary::facts));

// Picture bytes replaced behind a relationship id.
struct ImageReplacementSummary {
    std::string path;
    std::string relationship_id;
    std::uint64_t replacements = 0;
    std::vector<std::string> replaced_parts;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<ImageReplacementSummary> = fields(
    field("path", &ImageReplacementSummary::path),
    field("relationship_id", &ImageReplacementSummary::relationship_id),
    field("replacements", &ImageReplacementSummary::replacements),
    field("replaced_parts", &ImageReplacementSummary::replaced_parts), flattened(&ImageReplacementSummary::facts));

// A movie added with its poster and play node.
struct MovieAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    // The three relationship ids are separate members, so each is written under its own key in the
    // order declared.
    std::string media_relationship_id;
    std::string video_relationship_id;
    std::string poster_relationship_id;
    std::string media_part;
    std::string poster_part;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

// Entries follow member order exactly; swapping two of them would make check_record_fields fail
// when this record is written.
template <>
inline constexpr auto record_fields<MovieAddSummary> = fields(
    field("path", &MovieAddSummary::path), field("slide_index", &MovieAddSummary::slide_index),
    field("slide_part", &MovieAddSummary::slide_part),
    field("media_relationship_id", &MovieAddSummary::media_relationship_id),
    field("video_relationship_id", &MovieAddSummary::video_relationship_id),
    field("poster_relationship_id", &MovieAddSummary::poster_relationship_id),
    field("media_part", &MovieAddSummary::media_part), field("poster_part", &MovieAddSummary::poster_part),
    field("shape_id", &MovieAddSummary::shape_id), flattened(&MovieAddSummary::facts));

// An embedded object shown as an icon.
struct OleObjectAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    // Two relationship ids, one for the embedded object and one for its icon picture, each with
    // its part path below.
    std::string ole_relationship_id;
    std::string icon_relationship_id;
    std::string ole_part;
    std::string icon_part;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

// Nine entries for nine members. Adding a member to the struct without an entry here breaks
// compilation wherever write_json is instantiated for this record.
template <>
inline constexpr auto record_fields<OleObjectAddSummary> = fields(
    field("path", &OleObjectAddSummary::path), field("slide_index", &OleObjectAddSummary::slide_index),
    field("slide_part", &OleObjectAddSummary::slide_part),
    field("ole_relationship_id", &OleObjectAddSummary::ole_relationship_id),
    field("icon_relationship_id", &OleObjectAddSummary::icon_relationship_id),
    field("ole_part", &OleObjectAddSummary::ole_part), field("icon_part", &OleObjectAddSummary::icon_part),
    field("shape_id", &OleObjectAddSummary::shape_id), flattened(&OleObjectAddSummary::facts));

}  // namespace velbrix
