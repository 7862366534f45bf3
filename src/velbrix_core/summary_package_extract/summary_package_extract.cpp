#include "velbrix_core/summary_package_extract/summary_package_extract.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <unordered_map>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/base/sha256.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"
#include "velbrix_core/summary_shape_extract/summary_shape_extract.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/zip/direct_part_reader.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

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
    auto sha = Sha256::start();
    if (!sha) return pass(sha);
    PartRecord record;
    record.name = reader.entry_name(index);
    record.kind = part_kind_of(record.name);
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) {
        record.size += chunk.size();
        sha->update(chunk);
    });
    if (!read) return std::unexpected(read.error());
    record.sha256 = lower_hex(sha->finish());
    return record;
}

}  // namespace

PartKind part_kind_of(std::string_view name) {
    for (const KindRule& rule : kind_rules) {
        if (rule_applies(rule, name)) return rule.kind;
    }
    return PartKind::Binary;
}

Result<PackageManifest> inspect_package(std::string_view path) {
    auto reader = PackageReader::open(path);
    if (!reader) return std::unexpected(reader.error());
    return inspect_archive(*reader, path);
}

Result<PackageManifest> inspect_archive(const PackageReader& reader, std::string_view path) {
    PackageManifest manifest{std::string(path), {}};
    manifest.parts.reserve(reader.entry_count());
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        auto record = inspect_entry(reader, index);
        if (!record) return std::unexpected(record.error());
        manifest.parts.push_back(std::move(*record));
    }
    std::stable_sort(manifest.parts.begin(), manifest.parts.end(),
                     [](const PartRecord& a, const PartRecord& b) { return a.name < b.name; });
    return manifest;
}

bool has_vba(const PackageManifest& manifest) {
    return std::any_of(manifest.parts.begin(), manifest.parts.end(),
                       [](const PartRecord& part) { return part.kind == PartKind::Vba; });
}

}  // namespace velbrix

// ---- presentation and slide summaries --------------------------------------------------

namespace velbrix {

namespace {

constexpr std::string_view xml_white_space = " \t\r\n";

std::string_view trim_xml_space(std::string_view text) {
    const auto first = text.find_first_not_of(xml_white_space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(xml_white_space) - first + 1);
}

bool is_text_element_name(std::string_view qualified) { return qualified == "t" || qualified.ends_with(":t"); }

// The grouped relationship lists of a slide summary and the type suffixes that select them.
struct RelationshipGroup {
    std::vector<RelationshipSummary> SlideSummary::*list;
    std::vector<std::string_view> suffixes;
};

const RelationshipGroup relationship_groups[] = {
    {&SlideSummary::image_relationships, {"/image"}},
    {&SlideSummary::chart_relationships, {"/chart"}},
    {&SlideSummary::comment_relationships, {"/comments", "/comment"}},
    {&SlideSummary::media_relationships, {"/audio", "/media", "/video"}},
    {&SlideSummary::ole_relationships, {"/oleObject", "/package"}},
};

}  // namespace

Result<bool> package_has_vba(const PackageReader& reader) {
    bool found = false;
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        if (auto stat = reader.entry_stat(index); !stat) return pass(stat);
        found = found || part_kind_of(reader.entry_name(index)) == PartKind::Vba;
    }
    return found;
}

namespace {

// What one pass over a slide collects: its text runs, and whether a "transition" or a
// "timing" element (start or empty-element tag) comes before the end or the first XML error.
struct SlideTextScan {
    std::vector<std::string> texts;
    bool has_transition = false;
    bool has_timing = false;
};

void note_slide_flags(std::string_view local, SlideTextScan& scan) {
    scan.has_transition = scan.has_transition || local == "transition";
    scan.has_timing = scan.has_timing || local == "timing";
}

SlideTextScan scan_slide_text(std::string_view bytes, ParagraphPass* paragraphs = nullptr) {
    SlideTextScan scan;
    std::vector<std::string>& texts = scan.texts;
    std::string buffer;
    std::string scratch;
    bool in_text = false;
    xml::Tokenizer tokenizer(bytes);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) break;
        const bool tag = event->is_tag_open() || event->kind == xml::EventKind::End;
        const std::string_view local = tag ? xml::local_name(event->name) : std::string_view();
        if (paragraphs) paragraphs->on(*event, local);
        switch (event->kind) {
            case xml::EventKind::Start:
                note_slide_flags(local, scan);
                in_text = is_text_element_name(event->name);
                buffer.clear();
                break;
            case xml::EventKind::Empty:
                note_slide_flags(local, scan);
                break;
            case xml::EventKind::Text:
            case xml::EventKind::CData:
                if (!in_text) break;
                buffer += normalized_text(*event, scratch);
                break;
            case xml::EventKind::Reference:
                if (!in_text) break;
                if (const auto text = xml_reference_content(*event)) buffer += *text;
                break;
            case xml::EventKind::End:
                if (!is_text_element_name(event->name)) break;
                // Trimmed as a whole, so the spaces around a reference ("A &amp; B") stay.
                if (const auto text = trim_xml_space(buffer); !text.empty()) texts.emplace_back(text);
                buffer.clear();
                in_text = false;
                break;
            default: break;
        }
    }
    return scan;
}

}  // namespace

std::vector<std::string> extract_text_runs(std::string_view bytes) {
    std::string storage;
    return scan_slide_text(lossy_utf8_view(bytes, storage)).texts;
}

namespace {

// The notes part a slide's relationships name, if any.
std::optional<std::string> notes_part_of(std::string_view slide_part, const std::vector<RelationshipSummary>& rels) {
    const auto notes = std::find_if(rels.begin(), rels.end(), [](const RelationshipSummary& r) {
        return r.relationship_type.ends_with("/notesSlide");
    });
    if (notes == rels.end()) return std::nullopt;
    return resolve_target(slide_part, notes->target);
}

// The bytes of the slide's notes part; nothing when it has none, or the part is missing or
// cannot be opened.
Result<std::optional<std::string>> read_notes_bytes(const PackageReader& reader, std::string_view slide_part,
                                                    const std::vector<RelationshipSummary>& relationships) {
    const auto part = notes_part_of(slide_part, relationships);
    if (!part) return std::nullopt;
    auto bytes = read_archive_bytes(reader, *part);
    if (!bytes && bytes.error().kind == ErrorKind::Zip) return std::nullopt;
    return bytes;
}

// What a slide summary reads of the package.
struct SlideParts {
    std::string slide;
    std::vector<RelationshipSummary> relationships;
    std::optional<std::string> notes;
};

Result<SlideParts> read_slide_parts(const PackageReader& reader, std::string_view slide_part) {
    auto bytes = read_required_archive_bytes(reader, slide_part);
    if (!bytes) return pass(bytes);
    auto relationships = read_relationships(reader, slide_part);
    if (!relationships) return pass(relationships);
    auto notes = read_notes_bytes(reader, slide_part, *relationships);
    if (!notes) return pass(notes);
    return SlideParts{std::move(*bytes), std::move(*relationships), std::move(*notes)};
}

// The same parts read straight from the package's bytes (any thread); nothing when one of them
// is not the plain case, to be read through the PackageReader instead.
std::optional<SlideParts> read_slide_parts_directly(const DirectPartReader& direct, std::string_view slide_part,
                                                    PartInflater& inflater) {
    using Outcome = DirectPartReader::Outcome;
    auto slide = direct.read(slide_part, inflater);
    if (slide.outcome != Outcome::Read) return std::nullopt;
    auto rels = direct.read(relationship_part_name(slide_part), inflater);
    if (rels.outcome == Outcome::Elsewhere) return std::nullopt;
    SlideParts parts{std::move(slide.bytes), {}, {}};
    if (rels.outcome == Outcome::Read) parts.relationships = parse_relationships(rels.bytes);
    if (const auto notes_part = notes_part_of(slide_part, parts.relationships)) {
        auto notes = direct.read(*notes_part, inflater);
        if (notes.outcome == Outcome::Elsewhere) return std::nullopt;
        if (notes.outcome == Outcome::Read) parts.notes = std::move(notes.bytes);
    }
    return parts;
}

Result<SlideSummary> summarize_slide_parts(std::string_view slide_part, SlideParts parts) {
    SlideSummary slide;
    slide.part = std::string(slide_part);
    for (const RelationshipGroup& group : relationship_groups)
        slide.*group.list = relationships_by_type(parts.relationships, group.suffixes);
    slide.relationships = std::move(parts.relationships);
    if (parts.notes) slide.notes = extract_text_runs(*parts.notes);
    // Everything below reads one decoded text. One pass over it gives the texts, both flags
    // (the same answers as has_element, which stops at the first XML error as this scan
    // does) and the paragraphs of the shapes; the shapes and the slide's table list read
    // each table once.
    std::string storage;
    const std::string_view text = lossy_utf8_view(parts.slide, storage);
    ParagraphPass paragraphs(text);
    TableMemo tables(&paragraphs);
    auto shapes = summarize_shape_tree(text, tables, &paragraphs);
    if (!shapes) return pass(shapes);
    SlideTextScan scan = scan_slide_text(text, &paragraphs);
    paragraphs.finish();
    tables.complete();
    slide.texts = std::move(scan.texts);
    slide.shapes = std::move(*shapes);
    slide.tables = extract_tables(text, tables);
    slide.has_transition = scan.has_transition;
    slide.has_timing = scan.has_timing;
    return slide;
}

// A slide's summary rendered as it stands in the presentation's JSON text, two levels deep.
// Room for twice the slide's XML is most often enough for its JSON text.
RenderedJson render_slide(const SlideSummary& slide, std::size_t xml_size) {
    return render_nested_json(slide, 2, 2 * xml_size + 512);
}

// A slide's summary made final by `finish`, which is told the size of the slide's XML.
template <class Slide, class Finish>
Result<Slide> summarize_finished(std::string_view part, SlideParts read, const Finish& finish) {
    const std::size_t xml_size = read.slide.size();
    auto slide = summarize_slide_parts(part, std::move(read));
    if (!slide) return pass(slide);
    return finish(std::move(*slide), xml_size);
}

// Summaries of the slides, each made final by `finish` (a record or its JSON text), the plain
// ones read, summarised and finished on up to as many threads as the machine has cores; the
// others then read through libzip on this thread. The first failure in slide order is the
// result, as one slide after the other would give.
template <class Slide, class Finish>
Result<std::vector<Slide>> summarize_slides(const PackageReader& reader, const std::vector<std::string>& parts,
                                            const Finish& finish) {
    const DirectPartReader direct(reader);
    return work_over_inputs_on_cores<Slide>(
        parts.size(),
        [&](std::size_t i) {
            PartInflater inflater;
            return read_slide_parts_directly(direct, parts[i], inflater);
        },
        [&](std::size_t i) { return read_slide_parts(reader, parts[i]); },
        [&](std::size_t i, SlideParts read) { return summarize_finished<Slide>(parts[i], std::move(read), finish); });
}

// Whether two descriptors are open on the same file, unchanged between the two opens as far as
// its size and modification time tell.
bool same_file(int one, int other) {
    struct stat a {}, b {};
    if (::fstat(one, &a) != 0 || ::fstat(other, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The slides of a package summarised by a thread that starts before libzip has opened the
// package (that takes about 3 ms on a large deck) and by this thread once it has. The
// starting thread reads the central directory itself and takes the slide parts among its
// names: whatever order the presentation gives them, they are the same parts. Its summaries
// count only if libzip then opened the same file and lists the same entries under the same
// names, so that every part it read is the one libzip would give; otherwise they are dropped
// and the slides summarised as usual. Slides it cannot read plainly are read through libzip here, afterwards.
template <class Slide, class Finish>
class SlideHeadStart {
public:
    SlideHeadStart(std::string_view path, const Finish& finish) : path_(path), finish_(finish) {
        try {
            thread_ = std::jthread([this](std::stop_token stop) { start(stop); });
        } catch (const std::system_error&) {
            ready_ = true;  // no head start
        }
    }
    SlideHeadStart(const SlideHeadStart&) = delete;
    SlideHeadStart& operator=(const SlideHeadStart&) = delete;
    ~SlideHeadStart() {
        stop();
        if (fd_ >= 0) ::close(fd_);
    }

    // The summaries in the order of `parts` (the slide list read through libzip), or the first
    // failure in that order.
    Result<std::vector<Slide>> finish(const PackageReader& reader, const std::vector<std::string>& parts) {
        ready_.wait(false);
        if (!direct_ || !same_file(fd_, reader.archive_bytes().fd) || !direct_->lists_same_entries(reader)) {
            stop();
            return summarize_slides<Slide>(reader, parts, finish_);
        }
        work(std::stop_token{});
        stop();
        if (failure_) std::rethrow_exception(failure_);
        std::unordered_map<std::string_view, std::size_t> slot_of;
        for (std::size_t i = 0; i < discovered_.size(); ++i) slot_of.emplace(discovered_[i], i);
        std::vector<Slide> slides;
        slides.reserve(parts.size());
        for (const std::string& part : parts) {
            const auto found = slot_of.find(part);
            auto slide = found != slot_of.end() && slots_[found->second] ? std::move(*slots_[found->second])
                                                                          : summarize_here(reader, part);
            if (!slide) return pass(slide);
            slides.push_back(std::move(*slide));
        }
        return slides;
    }

private:
    // An exception here is kept for finish() to throw again.
    void start(const std::stop_token& stop) {
        try {
            prepare();
        } catch (...) {
            failure_ = std::current_exception();
        }
        ready_ = true;
        ready_.notify_one();
        if (!direct_ || failure_) return;
        try {
            work(stop);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    void prepare() {
        auto fd = open_regular_file(path_);
        if (!fd) return;
        fd_ = *fd;
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return;
        const ArchiveBytes bytes{fd_, {}, static_cast<std::uint64_t>(st.st_size)};
        auto records = read_central_directory(bytes);
        if (!records) return;
        std::vector<std::string> names;
        for (const CentralRecord& record : *records)
            if (is_slide_part(record.raw_name)) names.push_back(record.raw_name);
        discovered_ = slide_parts_among(std::move(names));
        slots_.resize(discovered_.size());
        direct_.emplace(bytes, std::move(*records));
    }

    // Summarises the slides that neither thread has taken yet.
    void work(const std::stop_token& stop) {
        PartInflater inflater;
        for (std::size_t i = next_++; i < discovered_.size() && !stop.stop_requested(); i = next_++) {
            auto read = read_slide_parts_directly(*direct_, discovered_[i], inflater);
            if (!read) continue;  // read through libzip afterwards
            slots_[i] = summarize_finished<Slide>(discovered_[i], std::move(*read), finish_);
        }
    }

    Result<Slide> summarize_here(const PackageReader& reader, std::string_view part) {
        auto read = read_slide_parts(reader, part);
        if (!read) return pass(read);
        return summarize_finished<Slide>(part, std::move(*read), finish_);
    }

    void stop() {
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
    }

    std::string path_;
    const Finish& finish_;
    int fd_ = -1;
    std::optional<DirectPartReader> direct_;
    std::vector<std::string> discovered_;
    std::vector<std::optional<Result<Slide>>> slots_;  // each written by the thread that took it
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> ready_{false};  // the starting thread has read the directory, or given up
    std::exception_ptr failure_;      // the starting thread's
    std::jthread thread_;  // declared last: stopped and joined before the rest goes
};

template <class Slide, class Finish>
Result<PresentationSummaryOf<Slide>> summarize_presentation_as(std::string_view path, const Finish& finish) {
    SlideHeadStart<Slide, Finish> head_start(path, finish);
    auto reader = PackageReader::open(path);
    if (!reader) return pass(reader);
    auto parts = slide_parts(*reader);
    if (!parts) return pass(parts);
    auto vba = package_has_vba(*reader);
    if (!vba) return pass(vba);
    auto slides = head_start.finish(*reader, *parts);
    if (!slides) return pass(slides);
    return PresentationSummaryOf<Slide>{std::string(path), parts->size(), std::move(*slides), *vba};
}

}  // namespace

Result<std::vector<std::string>> read_notes(const PackageReader& reader, std::string_view slide_part,
                                            const std::vector<RelationshipSummary>& relationships) {
    auto bytes = read_notes_bytes(reader, slide_part, relationships);
    if (!bytes) return pass(bytes);
    if (!*bytes) return std::vector<std::string>{};
    return extract_text_runs(**bytes);
}

Result<std::vector<ShapeSummary>> extract_shapes(std::string_view slide_bytes) {
    std::string storage;
    TableMemo tables;
    return summarize_shape_tree(lossy_utf8_view(slide_bytes, storage), tables);
}

Result<SlideSummary> summarize_slide_part(const PackageReader& reader, std::string_view slide_part) {
    auto parts = read_slide_parts(reader, slide_part);
    if (!parts) return pass(parts);
    return summarize_slide_parts(slide_part, std::move(*parts));
}

Result<PresentationSummary> summarize_presentation(std::string_view path) {
    return summarize_presentation_as<SlideSummary>(path, [](SlideSummary slide, std::size_t) { return slide; });
}

Result<RenderedPresentationSummary> summarize_presentation_rendered(std::string_view path) {
    return summarize_presentation_as<RenderedJson>(path, render_slide);
}

Result<SlideSummary> summarize_slide_at_index(std::string_view path, std::uint64_t slide_index) {
    auto reader = PackageReader::open(path);
    if (!reader) return pass(reader);
    auto part = locate_slide(*reader, SlideRef::at(slide_index));
    if (!part) return pass(part);
    return summarize_slide_part(*reader, *part);
}

}  // namespace velbrix
