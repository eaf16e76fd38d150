#pragma once

#include <concepts>
#include <type_traits>

namespace Engine {

// A visitor made of one lambda per alternative, for std::visit. Give each
// alternative a lambda of its own, or group several with OneOf; never add an
// unconstrained `auto` catch-all: then a visit that forgets an alternative
// added later fails to compile instead of silently doing nothing.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Matches exactly the listed types, for a lambda shared by a few alternatives:
// [](const OneOf<HighlightProps, RedactionProps> auto &) { ... }.
template <typename T, typename... Ts>
concept OneOf = (std::same_as<std::remove_cvref_t<T>, Ts> || ...);

}  // namespace Engine
