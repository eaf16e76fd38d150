#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace Engine {

// Raw values of the engine's string enumerations. Each enumeration specialises
// EnumNames with its case names in declaration order; the raw value of a case
// is its name, and reading accepts exactly those strings (case-sensitive).
template <typename E>
struct EnumNames;

template <typename E>
[[nodiscard]] QString toString(E value) {
  return QString::fromLatin1(EnumNames<E>::names[static_cast<std::size_t>(value)]);
}

template <typename E>
[[nodiscard]] std::optional<E> enumFromString(QStringView text) {
  const auto &names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (text == QLatin1String(names[i])) return static_cast<E>(i);
  return std::nullopt;
}

template <typename E>
[[nodiscard]] constexpr auto allCases() {
  constexpr std::size_t count = EnumNames<E>::names.size();
  std::array<E, count> cases{};
  for (std::size_t i = 0; i < count; ++i) cases[i] = static_cast<E>(i);
  return cases;
}

}  // namespace Engine
