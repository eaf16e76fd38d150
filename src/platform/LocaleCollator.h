#pragma once

#include <QString>

#include <memory>

// Orders names as a file manager of the locale lists them: at secondary
// strength (letter case ignored, accents not), digit runs compared by value.
// A collator ICU cannot make for the locale leaves isValid() false.
// Thread-safety: compare() may run on any thread once constructed.
class LocaleCollator final {
public:
  // An ICU locale name, like "de_DE" or "C".
  explicit LocaleCollator(const QString &locale);
  ~LocaleCollator();
  LocaleCollator(const LocaleCollator &) = delete;
  LocaleCollator &operator=(const LocaleCollator &) = delete;

  [[nodiscard]] bool isValid() const;
  // Whether `a` sorts before `b`; false when the collator is not valid.
  [[nodiscard]] bool less(const QString &a, const QString &b) const;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
