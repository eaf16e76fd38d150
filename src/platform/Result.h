#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace failure_detail {
// Names an enumeration by its type's name, not an address: a module loaded at
// run time has its own copy of every type's data.
template <typename Kind>
std::uint64_t kindType() {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char *c = typeid(Kind).name(); *c; ++c) hash = (hash ^ std::uint8_t(*c)) * 1099511628211ull;
  return hash;
}
}  // namespace failure_detail

// Why an operation failed: a message a caller can show or log as it stands,
// an optional kind (a value of a caller's enumeration) and the failure beneath
// this one, when there is one: as text in `cause`, and whole in `underlying`
// when it was made from a Failure whose kind a caller reads too.
struct Failure {
  QString message;
  int code = 0;
  QString cause;
  // The enumeration `code` is a value of; 0 when the failure has no kind.
  std::uint64_t kindType = 0;
  // The failure this one was made from; none for a failure made from text.
  // Shared, so that copies stay cheap; never changed once made.
  std::shared_ptr<const Failure> underlying;

  Failure() = default;
  explicit Failure(QString message, QString cause = {}) : message(std::move(message)), cause(std::move(cause)) {}
  template <typename Kind>
    requires std::is_enum_v<Kind>
  Failure(Kind kind, QString message, QString cause = {})
      : message(std::move(message)), code(static_cast<int>(kind)), cause(std::move(cause)),
        kindType(failure_detail::kindType<Kind>()) {}
  // A failure of `kind` made from `beneath`, whose message becomes the cause.
  template <typename Kind>
    requires std::is_enum_v<Kind>
  Failure(Kind kind, QString message, Failure beneath)
      : Failure(kind, std::move(message), beneath.message) {
    underlying = std::make_shared<const Failure>(std::move(beneath));
  }

  // The kind, when the failure was made with one of `Kind`: a failure handed
  // up from another layer is never read as a value of the wrong enumeration.
  template <typename Kind>
    requires std::is_enum_v<Kind>
  [[nodiscard]] std::optional<Kind> kind() const {
    if (kindType != failure_detail::kindType<Kind>()) return std::nullopt;
    return static_cast<Kind>(code);
  }
  // The kind of the failure beneath this one, read as kind() reads; nothing
  // when there is none.
  template <typename Kind>
    requires std::is_enum_v<Kind>
  [[nodiscard]] std::optional<Kind> underlyingKind() const {
    return underlying ? underlying->kind<Kind>() : std::nullopt;
  }

  // Equal failures hold equal failures beneath them, wherever those are kept.
  bool operator==(const Failure &other) const {
    return message == other.message && code == other.code && cause == other.cause && kindType == other.kindType &&
           (underlying == other.underlying || (underlying && other.underlying && *underlying == *other.underlying));
  }
};

// The outcome of an operation that gives a value or fails: every failure a
// caller must hear of comes back through this one type. Construct from a value
// or from a Failure; `Result<void>::success()` for operations with no value.
template <typename T>
class [[nodiscard]] Result {
public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

  [[nodiscard]] static Result failure(QString message, QString cause = {}) {
    return Failure(std::move(message), std::move(cause));
  }

  [[nodiscard]] bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] const T &value() const & { return std::get<0>(m_state); }
  [[nodiscard]] T &value() & { return std::get<0>(m_state); }
  [[nodiscard]] T &&value() && { return std::get<0>(std::move(m_state)); }
  [[nodiscard]] const T *operator->() const { return &value(); }
  [[nodiscard]] const T &operator*() const & { return value(); }
  [[nodiscard]] T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

  [[nodiscard]] const Failure &error() const { return std::get<1>(m_state); }
  [[nodiscard]] const QString &errorMessage() const { return error().message; }

  bool operator==(const Result &) const = default;

private:
  std::variant<T, Failure> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
  Result(Failure failure) : m_failure(std::move(failure)), m_ok(false) {}

  [[nodiscard]] static Result success() { return Result(); }
  [[nodiscard]] static Result failure(QString message, QString cause = {}) {
    return Failure(std::move(message), std::move(cause));
  }

  [[nodiscard]] bool ok() const { return m_ok; }
  explicit operator bool() const { return m_ok; }
  [[nodiscard]] const Failure &error() const { return m_failure; }
  [[nodiscard]] const QString &errorMessage() const { return m_failure.message; }

  bool operator==(const Result &) const = default;

private:
  Result() = default;
  Failure m_failure;
  bool m_ok = true;
};
