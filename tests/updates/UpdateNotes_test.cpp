#include "updates/UpdateNotes.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct NotesCase {
  const char *name;
  std::optional<QString> text;
  std::optional<QString> format;
  QStringList lines;
};

const QString kEightLines = QStringLiteral("one\ntwo\n  three\t\n\nfour\nfive\nsix\nseven\neight");

const NotesCase kNotesCases[] = {
    {"no_text", std::nullopt, QStringLiteral("html"), {}},
    {"empty_text", QString(), std::nullopt, {}},
    {"html_list_with_tag_and_reference", QStringLiteral("<ul><li><b>Faster</b> exports &amp; imports</li><li>Fixes</li></ul>"),
     QStringLiteral("html"), {QStringLiteral("Faster exports & imports"), QStringLiteral("Fixes")}},
    {"html_guessed_without_format", QStringLiteral("<ul><li>A <i>b</i></li></ul>"), std::nullopt, {QStringLiteral("A b")}},
    {"html_list_items_span_lines", QStringLiteral("<LI class=\"x\">first\n  line</LI>"), QStringLiteral("html"),
     {QStringLiteral("first line")}},
    {"html_paragraphs_without_list", QStringLiteral("<p>One</p>\n<p>Two &lt;3</p>"), QStringLiteral("html"),
     {QStringLiteral("One"), QStringLiteral("Two <3")}},
    {"html_empty_items_no_paragraph_fallback", QStringLiteral("<li> </li><li><br></li><p>Paragraph</p>"),
     QStringLiteral("html"), {}},
    {"amp_replaced_last", QStringLiteral("<li>&amp;lt; and &lt;b&gt;bold&lt;/b&gt;</li>"), QStringLiteral("html"),
     {QStringLiteral("&lt; and <b>bold</b>")}},
    {"less_than_without_items", QStringLiteral("2 < 3 is true"), std::nullopt, {}},
    {"plain_eight_lines_first_six", kEightLines, std::nullopt,
     {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
      QStringLiteral("five"), QStringLiteral("six")}},
    {"plain_bullets_only", QStringLiteral("Intro\n- first\n*  second \nnot a bullet\n\u2022 third"),
     QStringLiteral("plain-text"), {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}},
    {"plain_keeps_tags_as_written", QStringLiteral("- <b>bold</b> &amp; more"), QStringLiteral("plain-text"),
     {QStringLiteral("<b>bold</b> &amp; more")}},
    {"capital_HTML_is_plain", QStringLiteral("<li>x</li>"), QStringLiteral("HTML"), {QStringLiteral("<li>x</li>")}},
    {"seven_bullets_first_six", QStringLiteral("- 1\n- 2\n- 3\n- 4\n- 5\n- 6\n- 7"), std::nullopt,
     {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
      QStringLiteral("6")}},
    {"unicode_line_breaks", QStringLiteral("a\r\nb\u2028c\u0085d\u2029e\vf\fg"), QStringLiteral("plain-text"),
     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
      QStringLiteral("f")}},
};

class UpdateNotesLines : public testing::TestWithParam<NotesCase> {};

TEST_P(UpdateNotesLines, ReduceToPlainLines) {
  EXPECT_EQ(UpdateNotes::lines(GetParam().text, GetParam().format), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Notes, UpdateNotesLines, testing::ValuesIn(kNotesCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateNotes, PlainCollapsesWhitespaceAndReplacesTheSixReferences) {
  EXPECT_EQ(UpdateNotes::plain(QStringLiteral("  a&nbsp;<span>b</span>\n\t&quot;c&quot; &#39;d&#39; &gt; ")),
            QStringLiteral("a b \"c\" 'd' >"));
}

TEST(UpdateNotes, ItemsOfAPatternThatDoesNotCompileAreNone) {
  EXPECT_TRUE(UpdateNotes::items(QStringLiteral("<li>x</li>"), QStringLiteral("(<li")).isEmpty());
}

}  // namespace
