/*
 * Lists every entry of a package with its name, kind, decompressed size and SHA-256 digest. The
 * kind comes from the ordered name rules, and inspect_entry streams each entry through the digest.
 * inspect_archive collects the records and sorts them by name.
 */
#include "velbrix_core/xml_package_helpers/package/package_manifest.hpp"

#include <algorithm>

#include "velbrix_core/base/sha256.hpp"

namespace velbrix {

namespace {

enum class NameTest : std::uint8_t { EndsWith, StartsWith };

struct KindRule {
    NameTest test;
    std::string_view text;
    PartKind kind;
};

// Decided by the first rule that applies; anything else is Binary.
constexpr KindRule kind_rules[] = {
    {NameTest::EndsWith, ".rels", PartKind::Relationships},
    {NameTest::EndsWith, "vbaProject.bin", PartKind::Vba},
    {NameTest::EndsWith, ".xml", PartKind::Xml},
    {NameTest::StartsWith, "ppt/media/", PartKind::Media},
    {NameTest::StartsWith, "ppt/embeddings/", PartKind::Embedding},
};

bool rule_applies(const KindRule& rule, std::string_view name) {
    return rule.test == NameTest::EndsWith ? name.ends_with(rule.text) : name.starts_with(rule.text);
}

// Size and SHA-256 of one entry's decompressed content, streamed.
Result<PartRecord> inspect_entry(const PackageReader& reader, std::uint64_t index) {
    // Starting the digest can fail, and that error stops the inspection.
    auto sha = Sha256::start();
    if (!sha) return pass(sha);
    PartRecord record;
    record.name = reader.entry_name(index);
    record.kind = part_kind_of(record.name);
    // The size is the sum of the delivered chunks, which makes it the decompressed size; a read
    // error drops the record.
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) {
        record.size += chunk.size();
        sha->update(chunk);
    });
    if (!read) return pass(read);
    record.sha256 = lower_hex(sha->finish());
    return record;
}

}  // namespace

// Rule order decides overlaps. "ppt/media/chart.xml" meets the ".xml" rule before the media one
// and comes out Xml. A name no rule matches, such as "docProps/thumbnail.jpeg", is Binary.
PartKind part_kind_of(std::string_view name) {
    for (const KindRule& rule : kind_rules) {
        if (rule_applies(rule, name)) return rule.kind;
    }
    return PartKind::Binary;
}

Result<PackageManifest> inspect_package(std::string_view path) {
    auto reader = PackageReader::open(path);
    if (!reader) return pass(reader);
    return inspect_archive(*reader, path);
}

Result<PackageManifest> inspect_archive(const PackageReader& reader, std::string_view path) {
    PackageManifest manifest{std::string(path), {}};
    manifest.parts.reserve(reader.entry_count());
    // The first failing entry ends the whole inspection, and no partial manifest is returned.
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        auto record = inspect_entry(reader, index);
        if (!record) return pass(record);
        manifest.parts.push_back(std::move(*record));
    }
    // The sort is stable, so entries sharing a name keep their archive order.
    std::stable_sort(manifest.parts.begin(), manifest.parts.end(),
                     [](const PartRecord& a, const PartRecord& b) { return a.name < b.name; });
    return manifest;
}

bool has_vba(const PackageManifest& manifest) {
    return std::any_of(manifest.parts.begin(), manifest.parts.end(),
                       [](const PartRecord& part) { return part.kind == PartKind::Vba; });
}

}  // namespace velbrix
