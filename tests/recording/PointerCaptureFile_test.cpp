#include "recording/PointerCaptureFile.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

std::optional<PointerCaptureFile> decodeInput(const char *json) { return PointerCaptureFile::decode(QByteArray(json)); }

TEST(PointerCaptureFile, AnEmptyObjectIsTheEmptyCapture) {
  const auto file = decodeInput("{}");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, PointerCaptureFile{});
  EXPECT_EQ(file->formatVersion, 1);
  EXPECT_FALSE(file->isSanitized);
}

struct InputDecodeCase {
  const char *name;
  const char *json;
  bool decodes;
};

class PointerCaptureFileDecoding : public testing::TestWithParam<InputDecodeCase> {};

TEST_P(PointerCaptureFileDecoding, IsLenientForTheDocumentAndStrictForItsElements) {
  EXPECT_EQ(decodeInput(GetParam().json).has_value(), GetParam().decodes) << GetParam().json;
}

const InputDecodeCase kInputDecodeCases[] = {
    {"only_travel", R"({"travel":[{"time":1,"x":0.5,"y":0.5}]})", true},
    {"null_presses", R"({"presses":null})", true},
    {"text_presses", R"({"presses":"none"})", false},
    {"travel_kind_other", R"({"travel":[{"time":1,"x":0.5,"y":0.5,"kind":"hover"}]})", false},
    {"travel_without_x", R"({"travel":[{"time":1,"y":0.5}]})", false},
    {"press_without_phase", R"({"presses":[{"time":1,"x":0,"y":0,"button":0}]})", false},
    {"press_fractional_button", R"({"presses":[{"time":1,"x":0,"y":0,"button":0.5,"phase":"up"}]})", false},
    {"keystroke_without_modifiers", R"({"keystrokes":[{"time":1,"key":"C"}]})", false},
    {"keystroke_number_modifier", R"({"keystrokes":[{"time":1,"key":"C","modifiers":[1]}]})", false},
    {"artwork_bad_base64", R"({"artwork":[{"artworkID":"a","imageData":"@@@","anchorPoint":{"x":0,"y":0},"referenceSize":{"width":1,"height":1}}]})", false},
    {"artwork_without_size", R"({"artwork":[{"artworkID":"a","imageData":"AAAA","anchorPoint":{"x":0,"y":0}}]})", false},
    {"text_isSanitized", R"({"isSanitized":"yes"})", false},
    {"version_two", R"({"formatVersion":2})", true},
    {"not_an_object", "[]", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PointerCaptureFileDecoding, testing::ValuesIn(kInputDecodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PointerCaptureFile, ElementsReadTheirDefaultsAndUnknownReferencesStay) {
  const auto file = decodeInput(
      R"({"formatVersion":2,"travel":[{"time":1,"x":0.5,"y":0.25,"artworkID":"nowhere"}],)"
      R"("presses":[{"time":2,"x":0,"y":1,"button":1,"phase":"down"}]})");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->formatVersion, 2);
  ASSERT_EQ(file->travel.size(), 1);
  EXPECT_EQ(file->travel[0].kind, PointerTravelSample::PointerTravelKind::move);
  EXPECT_EQ(file->travel[0].artworkID, QStringLiteral("nowhere"));
  ASSERT_EQ(file->presses.size(), 1);
  EXPECT_FALSE(file->presses[0].artworkID.has_value());
}

TEST(PointerCaptureFile, WritesEveryListAndLeavesAbsentIdentifiersOut) {
  PointerCaptureFile file;
  file.travel = {{0.5, 0.1, 0.2, PointerTravelSample::PointerTravelKind::drag, std::nullopt}};
  const auto bytes = file.encode();
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, QByteArray(R"({"artwork":[],"formatVersion":1,"isSanitized":false,"keystrokes":[],"presses":[],)"
                               R"("travel":[{"kind":"drag","time":0.5,"x":0.1,"y":0.2}]})"));
}

TEST(PointerCaptureFile, ArtworkBytesRoundTripAsBase64AndCompareByteForByte) {
  QImage cursor(12, 16, QImage::Format_ARGB32_Premultiplied);
  cursor.fill(Qt::transparent);
  cursor.setPixel(3, 4, qRgba(0, 0, 0, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(cursor.save(&buffer, "PNG"));
  PointerCaptureFile file;
  file.artwork = {{QStringLiteral("artwork-1"), png, {3, 4}, {12, 16}}};
  file.keystrokes = {{1.5, {QStringLiteral("⌘")}, QStringLiteral("C")}};
  const auto bytes = file.encode();
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(bytes->contains(png.toBase64()));
  const auto decoded = PointerCaptureFile::decode(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, file);
  PointerCaptureFile changed = file;
  changed.artwork[0].imageData[10] = char(changed.artwork[0].imageData[10] ^ 1);
  EXPECT_NE(changed, file);
}

TEST(PointerCaptureFile, OrderMattersForEquality) {
  PointerCaptureFile a;
  a.travel = {{0, 0, 0, PointerTravelSample::PointerTravelKind::move, std::nullopt},
              {1, 1, 1, PointerTravelSample::PointerTravelKind::move, std::nullopt}};
  PointerCaptureFile b = a;
  std::swap(b.travel[0], b.travel[1]);
  EXPECT_NE(a, b);
}

}  // namespace
