#pragma once
// The text of a query's predicate, written in code. A PredicateFormat can only be
// made from string literals (its constructor runs at compile time), so no text
// from a file, a peer or the user can ever become a predicate; values reach the
// query only as "%@" arguments, which are bound as SQL parameters.
//
// Grammar (keywords in any case):
//   predicate  := or
//   or         := and (("||" | "OR") and)*
//   and        := primary (("&&" | "AND") primary)*
//   primary    := "(" predicate ")" | property comparison
//   comparison := ("==" | "=" | "!=" | "<>" | ">" | ">=" | "<" | "<=") operand
//               | "BETWEEN" "{" "%@" "," "%@" "}"     both bounds included
//               | "BEGINSWITH" "%@"                     case-sensitive prefix
//               | "IN" "%@"                             a list; an empty list matches nothing
//   operand    := "%@" | property | "true" | "false"
// AND binds tighter than OR. "==" and "!=" treat an absent value as a value of
// its own (absent != "x" holds); ordering comparisons never hold for it.
// Plain value, safe to copy between threads.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class PredicateFormat {
public:
    template <std::size_t N>
    consteval PredicateFormat(const char (&text)[N]) : fragments_{std::string_view(text, N - 1)}, count_(1) {}

    // The two texts joined as written (no blank added), for predicates put together
    // from fixed fragments:
    //     PredicateFormat("isArchived == ") + (archived ? PredicateFormat("true") : PredicateFormat("false"))
    constexpr PredicateFormat operator+(const PredicateFormat& other) const {
        if (count_ + other.count_ > kMaxFragments) throw std::length_error("predicate made of too many fragments");
        PredicateFormat joined = *this;
        for (std::size_t index = 0; index < other.count_; ++index)
            joined.fragments_[joined.count_++] = other.fragments_[index];
        return joined;
    }

    std::string text() const {
        std::string joined;
        for (std::size_t index = 0; index < count_; ++index) joined += fragments_[index];
        return joined;
    }

private:
    static constexpr std::size_t kMaxFragments = 8;
    std::array<std::string_view, kMaxFragments> fragments_{};
    std::size_t count_ = 0;
};

}  // namespace platform
