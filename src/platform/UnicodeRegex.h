#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A regular expression in ICU's syntax, with its Unicode classes and word
// boundaries, over QString text. Match offsets are QString (UTF-16) indices.
// Thread-safety: a compiled expression may be matched on several threads at once.
class UnicodeRegex final {
public:
  struct Match {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Match &) const = default;
  };

  // Empty when ICU refuses the pattern.
  [[nodiscard]] static std::optional<UnicodeRegex> compile(const QString &pattern, Qt::CaseSensitivity sensitivity);

  UnicodeRegex(UnicodeRegex &&) noexcept;
  UnicodeRegex &operator=(UnicodeRegex &&) noexcept;
  ~UnicodeRegex();

  // Offers the matches over the whole text to `take`, in order, until it
  // returns false. `limit` bounds each search (ICU's own time limit) and all
  // of them together (a clock checked after each match); a search that runs
  // out of time or fails ends the matches.
  void forEachMatch(const QString &text, std::chrono::milliseconds limit,
                    const std::function<bool(Match)> &take) const;

private:
  struct Private;
  explicit UnicodeRegex(std::unique_ptr<Private> d);
  std::unique_ptr<Private> d;
};
