#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Whether two names are equal ignoring letter case and accents in a locale,
// as the locale's collation sees them at primary strength. The collator (about
// a megabyte of code and tables touched) is made at the first comparison that
// needs it: names of printable ASCII characters compared in a locale known to
// collate as the root does need none, since the root gives each of
// those characters a weight of its own, shared only by the letter's other case.
// Not thread-safe.
class LocaleNameComparison final {
public:
  // An ICU locale name, like "de_DE" or "C".
  explicit LocaleNameComparison(const QString &locale);
  ~LocaleNameComparison();
  LocaleNameComparison(const LocaleNameComparison &) = delete;
  LocaleNameComparison &operator=(const LocaleNameComparison &) = delete;

  [[nodiscard]] bool same(const QString &a, const QString &b);

  // Whether the locale's standard collation is known to be the root one
  // (false where it is not known).
  [[nodiscard]] static bool collatesAsTheRoot(const QString &locale);
  // Whether a comparison has needed the collator so far.
  [[nodiscard]] bool hasMadeCollator() const { return m_collatorMade; }

private:
  struct Collator;

  [[nodiscard]] bool sameByCollator(const QString &a, const QString &b);

  QByteArray m_locale;
  bool m_usesRootCollation = false;
  bool m_collatorMade = false;
  std::unique_ptr<Collator> m_collator;
};
