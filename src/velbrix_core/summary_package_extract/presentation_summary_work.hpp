#pragma once
// A presentation's summary worked out slide by slide on the machine's cores, each slide made
// final where it was summarised by a step its caller chooses: kept as records, rendered as
// JSON, or made into the caller's own values.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/parallel/part_work_ahead.hpp"
#include "velbrix_core/summary_package_extract/summary_package_extract.hpp"
#include "velbrix_core/xml_package_helpers/package/package_manifest.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

// What a slide summary reads of the package.
struct SlideParts {
    std::string slide;
    std::vector<RelationshipSummary> relationships;
    std::optional<std::string> notes;
};

[[nodiscard]] Result<SlideParts> read_slide_parts(const PackageReader& reader, std::string_view slide_part);
// The same parts read straight from the package's bytes; nothing when one of them is not the
// plain case, to be read through the PackageReader instead.
[[nodiscard]] std::optional<SlideParts> read_slide_parts_directly(const DirectPartReader& direct,
                                                                  std::string_view slide_part, PartInflater& inflater);
[[nodiscard]] Result<SlideSummary> summarize_slide_parts(std::string_view slide_part, SlideParts parts);

// What a slide summary reads of the package (the slide part, its relationships and its notes
// part) and how it is made: summarised and made final by `finish`, which is told the size of
// the slide's XML.
template <class Slide, class Finish>
struct SlideSummaries {
    using Input = SlideParts;
    using Output = Slide;
    const Finish& finish;

    [[nodiscard]] bool is_part(std::string_view name) const { return is_slide_part(name); }
    [[nodiscard]] std::optional<SlideParts> read_directly(const DirectPartReader& direct, std::string_view part,
                                                          PartInflater& inflater) const {
        return read_slide_parts_directly(direct, part, inflater);
    }
    [[nodiscard]] Result<SlideParts> read(const PackageReader& reader, std::string_view part) const {
        return read_slide_parts(reader, part);
    }
    [[nodiscard]] Result<Slide> work(std::string_view part, SlideParts read) const {
        const std::size_t xml_size = read.slide.size();
        auto slide = summarize_slide_parts(part, std::move(read));
        if (!slide) return pass(slide);
        return finish(std::move(*slide), xml_size);
    }
};

// Every slide in presentation order, each made final by `finish(SlideSummary, xml_size)` on the
// thread that summarised it (the caller's among others); the package's macro flag.
template <class Slide, class Finish>
[[nodiscard]] Result<PresentationSummaryOf<Slide>> summarize_presentation_as(std::string_view path,
                                                                            const Finish& finish) {
    PartWorkAhead summaries(path, SlideSummaries<Slide, Finish>{finish});
    auto reader = PackageReader::open(path);
    if (!reader) return pass(reader);
    auto parts = slide_parts(*reader);
    if (!parts) return pass(parts);
    auto vba = package_has_vba(*reader);
    if (!vba) return pass(vba);
    auto slides = summaries.results(*reader, *parts);
    if (!slides) return pass(slides);
    return PresentationSummaryOf<Slide>{std::string(path), parts->size(), std::move(*slides), *vba};
}

}  // namespace velbrix
