#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

// Raw values of the string enumerations. Each enumeration whose cases run
// from 0 without gaps specialises EnumNames with its raw values in declaration
// order:
//
//   template <> struct EnumNames<DashStyle> {
//     static constexpr std::array names{"draw", "solid", "dashed", "dotted"};
//   };
//
// The raw value of a case is its name unless a stored format says otherwise;
// reading accepts exactly those strings (case-sensitive). Every use checks at
// compile time that the table names each case of its enumeration once.
template <typename E>
struct EnumNames;

namespace enum_detail {

// True when V is a declared enumerator: the compiler prints a declared one by
// its name and any other value as a cast, "(E)5".
template <auto V>
consteval bool isEnumerator() {
  constexpr std::string_view signature = __PRETTY_FUNCTION__;
  constexpr auto at = signature.find("V = ");
  return at != std::string_view::npos && signature[at + 4] != '(';
}

template <typename E, std::size_t... I>
consteval std::size_t enumeratorsBelow(std::index_sequence<I...>) {
  return (std::size_t(isEnumerator<static_cast<E>(I)>()) + ...);
}

// Every value below the table's size is a case, and there are no others below 256.
template <typename E>
consteval bool tableCoversEnumeration() {
  constexpr std::size_t size = EnumNames<E>::names.size();
  return enumeratorsBelow<E>(std::make_index_sequence<size>{}) == size &&
         enumeratorsBelow<E>(std::make_index_sequence<256>{}) == size;
}

}  // namespace enum_detail

template <typename E>
[[nodiscard]] QString enumName(E value) {
  static_assert(enum_detail::tableCoversEnumeration<E>(), "EnumNames must name every case of its enumeration, in order");
  const auto index = static_cast<std::size_t>(value);
  const auto &names = EnumNames<E>::names;
  return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}

template <typename E>
[[nodiscard]] std::optional<E> enumFromName(QStringView text) {
  static_assert(enum_detail::tableCoversEnumeration<E>(), "EnumNames must name every case of its enumeration, in order");
  const auto &names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (text == QLatin1String(names[i])) return static_cast<E>(i);
  return std::nullopt;
}

template <typename E>
[[nodiscard]] constexpr auto enumCases() {
  static_assert(enum_detail::tableCoversEnumeration<E>(), "EnumNames must name every case of its enumeration, in order");
  constexpr std::size_t count = EnumNames<E>::names.size();
  std::array<E, count> cases{};
  for (std::size_t i = 0; i < count; ++i) cases[i] = static_cast<E>(i);
  return cases;
}

// Every named enumeration can key a QHash or a QSet.
// NOTE (Qt 6.4): later Qt versions hash every enumeration themselves.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
template <typename E>
  requires requires { EnumNames<E>::names; }
[[nodiscard]] size_t qHash(E value, size_t seed = 0) noexcept {
  return ::qHash(static_cast<int>(value), seed);
}
#endif
