#include "platform/LocaleNameComparison.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ICU's own answer at primary strength, the reference the comparison must give.
struct ReferenceCollator {
  explicit ReferenceCollator(const char *locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale(locale), status));
    if (collator) collator->setStrength(icu::Collator::PRIMARY);
  }
  bool same(const QString &a, const QString &b) const {
    UErrorCode status = U_ZERO_ERROR;
    return collator->compare(icu::UnicodeString(reinterpret_cast<const char16_t *>(a.utf16()), int32_t(a.size())),
                             icu::UnicodeString(reinterpret_cast<const char16_t *>(b.utf16()), int32_t(b.size())),
                             status) == UCOL_EQUAL;
  }
  std::unique_ptr<icu::Collator> collator;
};

// Every pair of printable ASCII characters, inside a word, as the collator
// of the locale answers and as the comparison does.
void expectEveryAsciiPairAnswersAsTheCollator(const char *locale) {
  ReferenceCollator reference(locale);
  ASSERT_TRUE(reference.collator) << locale;
  LocaleNameComparison comparison(QString::fromLatin1(locale));
  for (char16_t a = 0x20; a < 0x7f; ++a)
    for (char16_t b = a; b < 0x7f; ++b) {
      const QString left = QStringLiteral("Ink") + QChar(a) + QStringLiteral("x");
      const QString right = QStringLiteral("Ink") + QChar(b) + QStringLiteral("x");
      ASSERT_EQ(comparison.same(left, right), reference.same(left, right))
          << locale << ": " << int(a) << " against " << int(b);
    }
}

// What the shortcut rests on: the root collation weighs every printable
// ASCII character on its own but for the other case of a letter, and every
// locale the comparison takes for the root's collates as the root does.
TEST(LocaleNameComparison, EveryLocaleTakenForTheRootsCollatesAsTheRootDoes) {
  expectEveryAsciiPairAnswersAsTheCollator("C");
  const ReferenceCollator root("");
  int taken = 0;
  for (int32_t i = 0; i < uloc_countAvailable(); ++i) {
    const char *locale = uloc_getAvailable(i);
    if (!LocaleNameComparison::collatesAsTheRoot(QString::fromLatin1(locale))) continue;
    ++taken;
    ReferenceCollator reference(locale);
    ASSERT_TRUE(reference.collator) << locale;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::UnicodeSet> tailored(reference.collator->getTailoredSet(status));
    EXPECT_TRUE(tailored && tailored->isEmpty()) << locale << " tailors characters";
    // The attributes a locale may set without tailoring a character.
    for (const UColAttribute attribute :
         {UCOL_ALTERNATE_HANDLING, UCOL_CASE_FIRST, UCOL_NUMERIC_COLLATION, UCOL_NORMALIZATION_MODE})
      EXPECT_EQ(reference.collator->getAttribute(attribute, status), root.collator->getAttribute(attribute, status))
          << locale << " sets attribute " << int(attribute);
  }
  EXPECT_GT(taken, 50);
  expectEveryAsciiPairAnswersAsTheCollator("en_US");
  expectEveryAsciiPairAnswersAsTheCollator("fr_FR");
}

TEST(LocaleNameComparison, LocalesThatTailorAreNotTakenForTheRoots) {
  for (const char *locale : {"en_US_POSIX", "fr_CA", "lt_LT", "hu_HU", "da_DK", "sv_SE", "ja_JP", "zh_CN", "es_ES"})
    EXPECT_FALSE(LocaleNameComparison::collatesAsTheRoot(QString::fromLatin1(locale))) << locale;
}

TEST(LocaleNameComparison, AnswersAsTheLocalesCollationDoes) {
  const struct {
    const char *locale;
    const char *a;
    const char *b;
    bool same;
  } cases[] = {
      {"en_US", "ink", "Ink", true},
      {"en_US", "Ink", "Ink 2", false},
      {"en_US", "Cafe", "Café", true},
      {"C", "ink", "INK", true},
      {"C", "Paper", "Plain", false},
      {"de_DE", "Strasse", "STRASSE", true},
      {"fr_FR", "Cote", "côte", true},
      // Lithuanian tells y from i by a secondary difference only.
      {"lt_LT", "Stil", "Styl", true},
      // Hungarian writes a long "cs" as "ccs".
      {"hu_HU", "ccs", "cscs", true},
      {"da_DK", "Aarhus", "Århus", true},
      {"sv_SE", "Green", "Grey", false},
  };
  for (const auto &row : cases) {
    LocaleNameComparison comparison(QString::fromLatin1(row.locale));
    const QString a = QString::fromUtf8(row.a);
    const QString b = QString::fromUtf8(row.b);
    EXPECT_EQ(comparison.same(a, b), row.same) << row.locale << ": " << row.a << " / " << row.b;
    EXPECT_EQ(comparison.same(a, b), ReferenceCollator(row.locale).same(a, b)) << row.locale << ": " << row.a;
  }
}

// The collator is made only where a plain comparison could be wrong.
TEST(LocaleNameComparison, TheCollatorIsMadeForTailoredLocalesAndOtherScriptsOnly) {
  LocaleNameComparison english(QStringLiteral("en_GB"));
  EXPECT_FALSE(english.same(QStringLiteral("Ink"), QStringLiteral("Paper")));
  EXPECT_TRUE(english.same(QStringLiteral("Green"), QStringLiteral("GREEN")));
  EXPECT_FALSE(english.hasMadeCollator());
  EXPECT_TRUE(english.same(QStringLiteral("Café"), QStringLiteral("cafe")));
  EXPECT_TRUE(english.hasMadeCollator());

  LocaleNameComparison lithuanian(QStringLiteral("lt_LT"));
  EXPECT_FALSE(lithuanian.same(QStringLiteral("Ink"), QStringLiteral("Paper")));
  EXPECT_TRUE(lithuanian.hasMadeCollator());
}

}  // namespace
