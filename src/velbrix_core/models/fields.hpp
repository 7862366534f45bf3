#pragma once
// Records declared once: a record lists its fields (JSON name and member) in one table,
//
//     template <> inline constexpr auto record_fields<GroupShapeAddSummary> = fields(
//         field("path", &GroupShapeAddSummary::path), ...,
//         flattened(&GroupShapeAddSummary::facts));
//
// and that table drives the JSON writer and the JSON reader (json_reader.hpp). A table that leaves a member
// out or lists members out of declaration order does not compile (`check_record_fields`),
// so the JSON order is the declaration order by construction.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "velbrix_core/json_writer.hpp"

namespace velbrix {

template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
    bool flatten = false;    // a nested record whose fields are written in place
    bool defaulted = false;  // may be omitted when read: the member keeps its default
};

template <class Record, class Member>
[[nodiscard]] consteval Field<Record, Member> field(std::string_view name, Member Record::*member) {
    return {name, member, false, false};
}
template <class Record, class Member>
[[nodiscard]] consteval Field<Record, Member> defaulted_field(std::string_view name, Member Record::*member) {
    return {name, member, false, true};
}
template <class Record, class Member>
[[nodiscard]] consteval Field<Record, Member> flattened(Member Record::*member) {
    return {{}, member, true, false};
}

template <class... F>
[[nodiscard]] consteval std::tuple<F...> fields(F... f) {
    return {f...};
}

// Specialised next to each record that is written or read through its fields.
template <class Record>
inline constexpr auto record_fields = nullptr;

template <class Record>
concept DeclaredRecord = !std::is_same_v<std::remove_cvref_t<decltype(record_fields<Record>)>, std::nullptr_t>;

// ---- the declaration check ------------------------------------------------------------

namespace detail {

// Converts to any member type; only used in brace checks that count members.
struct AnyValue {
    template <class T>
    constexpr operator T() const {
        return T{};
    }
};

// The number of members of an aggregate: the largest N with Record{AnyValue x N} valid.
template <class Record, class... A>
consteval std::size_t member_count() {
    if constexpr (requires { Record{A{}..., AnyValue{}}; }) return member_count<Record, A..., AnyValue>();
    else return sizeof...(A);
}

// Addresses of the members of `r`, in declaration order.
template <std::size_t N, class Record>
constexpr auto member_addresses(Record& r) {
    if constexpr (N == 1) { auto& [a] = r; return std::array<const void*, 1>{&a}; }
    else if constexpr (N == 2) { auto& [a, b] = r; return std::array<const void*, 2>{&a, &b}; }
    else if constexpr (N == 3) { auto& [a, b, c] = r; return std::array<const void*, 3>{&a, &b, &c}; }
    else if constexpr (N == 4) { auto& [a, b, c, d] = r; return std::array<const void*, 4>{&a, &b, &c, &d}; }
    else if constexpr (N == 5) {
        auto& [a, b, c, d, e] = r;
        return std::array<const void*, 5>{&a, &b, &c, &d, &e};
    } else if constexpr (N == 6) {
        auto& [a, b, c, d, e, f] = r;
        return std::array<const void*, 6>{&a, &b, &c, &d, &e, &f};
    } else if constexpr (N == 7) {
        auto& [a, b, c, d, e, f, g] = r;
        return std::array<const void*, 7>{&a, &b, &c, &d, &e, &f, &g};
    } else if constexpr (N == 8) {
        auto& [a, b, c, d, e, f, g, h] = r;
        return std::array<const void*, 8>{&a, &b, &c, &d, &e, &f, &g, &h};
    } else if constexpr (N == 9) {
        auto& [a, b, c, d, e, f, g, h, i] = r;
        return std::array<const void*, 9>{&a, &b, &c, &d, &e, &f, &g, &h, &i};
    } else if constexpr (N == 10) {
        auto& [a, b, c, d, e, f, g, h, i, j] = r;
        return std::array<const void*, 10>{&a, &b, &c, &d, &e, &f, &g, &h, &i, &j};
    } else if constexpr (N == 11) {
        auto& [a, b, c, d, e, f, g, h, i, j, k] = r;
        return std::array<const void*, 11>{&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k};
    } else if constexpr (N == 12) {
        auto& [a, b, c, d, e, f, g, h, i, j, k, l] = r;
        return std::array<const void*, 12>{&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k, &l};
    } else if constexpr (N == 13) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = r;
        return std::array<const void*, 13>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12};
    } else if constexpr (N == 14) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = r;
        return std::array<const void*, 14>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13};
    } else if constexpr (N == 15) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = r;
        return std::array<const void*, 15>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14};
    } else if constexpr (N == 16) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = r;
        return std::array<const void*, 16>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15};
    } else if constexpr (N == 17) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = r;
        return std::array<const void*, 17>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16};
    } else if constexpr (N == 18) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = r;
        return std::array<const void*, 18>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17};
    } else if constexpr (N == 19) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = r;
        return std::array<const void*, 19>{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18};
    } else {
        static_assert(N <= 19, "extend member_addresses for records with more members");
        return std::array<const void*, 0>{};
    }
}

}  // namespace detail

// True when the record's field table names every member once, in declaration order.
template <DeclaredRecord Record>
[[nodiscard]] consteval bool check_record_fields() {
    constexpr auto& table = record_fields<Record>;
    constexpr std::size_t count = detail::member_count<Record>();
    if constexpr (std::tuple_size_v<std::remove_cvref_t<decltype(table)>> != count) {
        return false;
    } else {
        Record record{};
        const auto addresses = detail::member_addresses<count>(record);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((static_cast<const void*>(&(record.*std::get<I>(table).member)) == addresses[I]) && ...);
        }(std::make_index_sequence<count>{});
    }
}

// ---- the writer ---------------------------------------------------------------------------

template <DeclaredRecord Record>
void write_fields(JsonWriter& w, const Record& record) {
    std::apply(
        [&](const auto&... f) {
            auto write_one = [&](const auto& one) {
                using Member = std::remove_cvref_t<decltype(record.*one.member)>;
                if constexpr (DeclaredRecord<Member>) {
                    if (one.flatten) write_fields(w, record.*one.member);
                    else {
                        w.key(one.name);
                        w.begin_object();
                        write_fields(w, record.*one.member);
                        w.end_object();
                    }
                } else {
                    w.field(one.name, record.*one.member);
                }
            };
            (write_one(f), ...);
        },
        record_fields<Record>);
}

template <DeclaredRecord Record>
void write_json(JsonWriter& w, const Record& record) {
    static_assert(check_record_fields<Record>(), "a record's field table lists every member in declaration order");
    w.begin_object();
    write_fields(w, record);
    w.end_object();
}

}  // namespace velbrix
