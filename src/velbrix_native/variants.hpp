#pragma once
// The exported variants of one operation that differ in how much optional content they
// pass (no text, text, text and options; no connections, connections). `Leading<Op, N>`
// passes the frame's first N parameters and leaves the operation's others value-initialised
// (no text, no guides, no connections); with `Required`, the parameter at that position is
// a plain value in the frame where the operation takes an optional one (a text that must be
// a str, not None):
//
//     &Frame<"add_slide_text_box_with_text_json",
//            &AtTarget<Leading<&add_slide_text_box_impl, 9, 8>::call>::top_level, ...>::def,

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace velbrix::native {

inline constexpr std::size_t none_required = static_cast<std::size_t>(-1);

template <class T>
struct Unwrapped {
    using type = T;
};
template <class T>
struct Unwrapped<std::optional<T>> {
    using type = T;
};

template <auto Op, std::size_t N, std::size_t Required = none_required, class Signature = decltype(Op)>
struct Leading;

template <auto Op, std::size_t N, std::size_t Required, class R, class... A>
struct Leading<Op, N, Required, R (*)(A...)> {
    static_assert(N <= sizeof...(A));
    using Args = std::tuple<A...>;
    template <std::size_t I>
    using OpParam = std::tuple_element_t<I, Args>;
    template <std::size_t I>
    using FrameParam = std::conditional_t<I == Required, typename Unwrapped<OpParam<I>>::type, OpParam<I>>;

    template <class Indices>
    struct Bound;
    template <std::size_t... I>
    struct Bound<std::index_sequence<I...>> {
        static R call(FrameParam<I>... given) {
            std::tuple<FrameParam<I>...> passed(std::move(given)...);
            return [&]<std::size_t... J>(std::index_sequence<J...>) {
                return Op(OpParam<I>(std::move(std::get<I>(passed)))..., OpParam<N + J>{}...);
            }(std::make_index_sequence<sizeof...(A) - N>{});
        }
    };

    static constexpr auto call = &Bound<std::make_index_sequence<N>>::call;
};

}  // namespace velbrix::native
