#include "tools/screencapture/ScreenCaptureOptions.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Table rows print by their name.
using ::PrintTo;

using Mode = ScreenCaptureOptions::Mode;

ScreenCaptureOptions expect(Mode mode, int display, bool omitShadow, int delay, bool silent, const char *path) {
  ScreenCaptureOptions options;
  options.mode = mode;
  options.display = display;
  options.omitShadow = omitShadow;
  options.delaySeconds = delay;
  options.silent = silent;
  options.path = QString::fromUtf8(path);
  return options;
}

struct ValidCase {
  const char *name;
  QStringList arguments;
  ScreenCaptureOptions expected;
};

const ValidCase kValidCases[] = {
    {"whole_display", {"-D", "2", "-x", "-t", "png", "/tmp/a.png"}, expect(Mode::display, 2, false, 0, true, "/tmp/a.png")},
    {"only_a_path_is_the_first_display", {"/tmp/a.png"}, expect(Mode::display, 1, false, 0, false, "/tmp/a.png")},
    {"window_with_shadow", {"-w", "-x", "-t", "png", "/tmp/w.png"}, expect(Mode::window, 1, false, 0, true, "/tmp/w.png")},
    {"area_without_shadow_delayed",
     {"-i", "-o", "-T", "5", "-x", "-t", "png", "/tmp/i.png"},
     expect(Mode::area, 1, true, 5, true, "/tmp/i.png")},
    {"window_and_interactive_pick_a_window", {"-i", "-w", "/tmp/w.png"}, expect(Mode::window, 1, false, 0, false, "/tmp/w.png")},
    {"format_in_capitals", {"-t", "PNG", "/tmp/a.png"}, expect(Mode::display, 1, false, 0, false, "/tmp/a.png")},
    {"path_that_looks_like_an_option_is_still_the_path", {"-i", "-x"}, expect(Mode::area, 1, false, 0, false, "-x")},
    {"zero_delay", {"-i", "-T", "0", "/tmp/i.png"}, expect(Mode::area, 1, false, 0, false, "/tmp/i.png")},
};

class OptionsParseValid : public testing::TestWithParam<ValidCase> {};

TEST_P(OptionsParseValid, ReadsTheCommandLine) {
  const auto parsed = ScreenCaptureOptions::parse(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<ScreenCaptureOptions>(parsed)) << std::get<QString>(parsed).toStdString();
  EXPECT_TRUE(std::get<ScreenCaptureOptions>(parsed) == GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, OptionsParseValid, testing::ValuesIn(kValidCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct InvalidCase {
  const char *name;
  QStringList arguments;
};

const InvalidCase kInvalidCases[] = {
    {"nothing", {}},
    {"empty_path", {"-i", ""}},
    {"display_zero", {"-D", "0", "/tmp/a.png"}},
    {"display_not_a_number", {"-D", "two", "/tmp/a.png"}},
    {"display_without_number", {"-D", "/tmp/a.png"}},
    {"negative_delay", {"-i", "-T", "-1", "/tmp/a.png"}},
    {"delay_with_fraction", {"-i", "-T", "1.5", "/tmp/a.png"}},
    {"delay_without_number", {"-T", "/tmp/a.png"}},
    {"jpeg_format", {"-t", "jpg", "/tmp/a.jpg"}},
    {"unknown_option", {"-c", "/tmp/a.png"}},
    {"display_with_interactive", {"-D", "1", "-i", "/tmp/a.png"}},
    {"display_with_window", {"-w", "-D", "1", "/tmp/a.png"}},
    {"text_without_an_area", {"-r", "/tmp/a.png"}},
    {"text_of_a_window", {"-w", "-r", "/tmp/a.png"}},
};

class OptionsParseInvalid : public testing::TestWithParam<InvalidCase> {};

TEST(OptionsParse, AnAreaReadForItsTextSaysSo) {
  const auto parsed = ScreenCaptureOptions::parse({QStringLiteral("-i"), QStringLiteral("-r"), QStringLiteral("/tmp/t.png")});
  ASSERT_TRUE(std::holds_alternative<ScreenCaptureOptions>(parsed));
  const auto &options = std::get<ScreenCaptureOptions>(parsed);
  EXPECT_EQ(options.mode, Mode::area);
  EXPECT_TRUE(options.readsText);
  const auto plain = ScreenCaptureOptions::parse({QStringLiteral("-i"), QStringLiteral("/tmp/t.png")});
  EXPECT_FALSE(std::get<ScreenCaptureOptions>(plain).readsText);
}

TEST_P(OptionsParseInvalid, IsRefusedWithAReason) {
  const auto parsed = ScreenCaptureOptions::parse(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<QString>(parsed));
  EXPECT_FALSE(std::get<QString>(parsed).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, OptionsParseInvalid, testing::ValuesIn(kInvalidCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
