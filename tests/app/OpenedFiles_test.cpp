#include "app/OpenedFiles.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Table rows print by their name.
using ::PrintTo;

// A file of the test's folder, as `make` leaves it; its path.
struct FileCase {
  const char *name;
  std::function<QString(const QString &folder)> make;
  // The image the URL names, relative to the folder; empty for none.
  const char *image;
};

QString savedPng(const QString &path) {
  QImage picture(31, 17, QImage::Format_RGB32);
  picture.fill(QColor(0x2a5d9f));
  EXPECT_TRUE(picture.save(path, "PNG"));
  return path;
}

const FileCase kFileCases[] = {
    {"Png", [](const QString &folder) -> QString { return savedPng(folder + QStringLiteral("/shot.png")); }, "shot.png"},
    {"PngThroughALinkIsTheFileItself",
     [](const QString &folder) -> QString {
       savedPng(folder + QStringLiteral("/shot.png"));
       QFile::link(folder + QStringLiteral("/shot.png"), folder + QStringLiteral("/link.png"));
       return folder + QStringLiteral("/link.png");
     },
     "shot.png"},
    {"PngThroughALinkedFolder",
     [](const QString &folder) -> QString {
       QDir().mkpath(folder + QStringLiteral("/real"));
       savedPng(folder + QStringLiteral("/real/shot.png"));
       QFile::link(folder + QStringLiteral("/real"), folder + QStringLiteral("/linked"));
       return folder + QStringLiteral("/linked/../linked/shot.png");
     },
     "real/shot.png"},
    {"Missing", [](const QString &folder) -> QString { return folder + QStringLiteral("/gone.png"); }, ""},
    {"TextNamedPng",
     [](const QString &folder) -> QString {
       testsupport::writeFile(folder + QStringLiteral("/notes.png"), "these are notes, not a picture");
       return folder + QStringLiteral("/notes.png");
     },
     ""},
    {"EmptyPng",
     [](const QString &folder) -> QString {
       testsupport::writeFile(folder + QStringLiteral("/empty.png"), "");
       return folder + QStringLiteral("/empty.png");
     },
     ""},
    {"PngWithoutItsExtension",
     [](const QString &folder) -> QString { return savedPng(folder + QStringLiteral("/shot")); }, ""},
    {"PdfWithItsOwnExtension",
     [](const QString &folder) -> QString {
       testsupport::writeFile(folder + QStringLiteral("/doc.pdf"), "%PDF-1.4\n");
       return folder + QStringLiteral("/doc.pdf");
     },
     ""},
    {"FolderNamedPng",
     [](const QString &folder) -> QString {
       QDir().mkpath(folder + QStringLiteral("/album.png"));
       return folder + QStringLiteral("/album.png");
     },
     ""},
    // Read, a pipe would wait for a writer forever.
    {"PipeNamedPng",
     [](const QString &folder) -> QString {
       ::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.png")).constData(), 0600);
       return folder + QStringLiteral("/pipe.png");
     },
     ""},
    {"DeviceThroughALink",
     [](const QString &folder) -> QString {
       QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.png"));
       return folder + QStringLiteral("/zero.png");
     },
     ""},
    {"LinkToNothing",
     [](const QString &folder) -> QString {
       QFile::link(folder + QStringLiteral("/nothing.png"), folder + QStringLiteral("/dangling.png"));
       return folder + QStringLiteral("/dangling.png");
     },
     ""},
};

class OpenedFileCheck : public testing::TestWithParam<FileCase> {};

}  // namespace

TEST_P(OpenedFileCheck, TellsReadableImagesFromTheRest) {
  QTemporaryDir root(testsupport::sandboxHome() + QStringLiteral("/opened-XXXXXX"));
  // Compared as the file system names it.
  const QString folder = QFileInfo(root.path()).canonicalFilePath();
  const QString path = GetParam().make(folder);
  const auto image = OpenedFiles::readableImage(QUrl::fromLocalFile(path));
  if (QString(QLatin1String(GetParam().image)).isEmpty()) {
    EXPECT_EQ(image, std::nullopt) << image->toStdString();
  } else {
    EXPECT_EQ(image, folder + QLatin1Char('/') + QLatin1String(GetParam().image));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedFileCheck, testing::ValuesIn(kFileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OpenedFileCheckUrls, AnythingButALocalFileIsNoImage) {
  EXPECT_EQ(OpenedFiles::readableImage(QUrl(QStringLiteral("https://example.com/a.png"))), std::nullopt);
  EXPECT_EQ(OpenedFiles::readableImage(QUrl()), std::nullopt);
}

namespace {

struct PlanCase {
  const char *name;
  // Each file of the request: "" for one that is no readable image.
  QStringList images;
  QStringList open;
  int maxEditors;
  OpenedFiles::Plan expected;
};

std::optional<QString> asImage(const QString &name) { return name.isEmpty() ? std::nullopt : std::optional(name); }

const PlanCase kPlanCases[] = {
    {"AllNew", {"a", "b"}, {}, 8, {{0, 1}, {}, 0, 0}},
    {"RefusedAreCountedNotOpened", {"", "a", "", ""}, {}, 8, {{1}, {}, 0, 3}},
    {"BeyondTheBoundIsLeftOut", {"a", "b", "c", "d", "e"}, {}, 3, {{0, 1, 2}, {}, 2, 0}},
    {"OpenOnesComeForwardAndTakeNoPlace", {"a", "b", "c", "d"}, {"a", "c"}, 1, {{1}, {0, 2}, 1, 0}},
    {"ANameTwiceCountsOnce", {"a", "a", "b", "a"}, {}, 8, {{0, 2}, {}, 0, 0}},
    {"AnOpenNameTwiceComesForwardOnce", {"a", "a"}, {"a"}, 8, {{}, {0}, 0, 0}},
    {"NothingAtAll", {}, {}, 8, {}},
    {"AThousandMostlyMissing", [] {
       QStringList images;
       for (int i = 0; i < 1000; ++i) images << (i % 100 == 7 ? QStringLiteral("shot-%1").arg(i) : QString());
       return images;
     }(),
     {}, 8, {{7, 107, 207, 307, 407, 507, 607, 707}, {}, 2, 990}},
};

class OpenedFilePlan : public testing::TestWithParam<PlanCase> {};

}  // namespace

TEST_P(OpenedFilePlan, OpensNewImagesUpToTheBound) {
  QList<std::optional<QString>> images;
  for (const QString &name : GetParam().images) images.append(asImage(name));
  const QStringList open = GetParam().open;
  const OpenedFiles::Plan plan =
      OpenedFiles::plan(images, [&](const QString &image) { return open.contains(image); }, GetParam().maxEditors);
  EXPECT_EQ(plan.imports, GetParam().expected.imports);
  EXPECT_EQ(plan.raised, GetParam().expected.raised);
  EXPECT_EQ(plan.leftOut, GetParam().expected.leftOut);
  EXPECT_EQ(plan.refused, GetParam().expected.refused);
}

INSTANTIATE_TEST_SUITE_P(Requests, OpenedFilePlan, testing::ValuesIn(kPlanCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct NoticeCase {
  const char *name;
  int leftOut;
  int refused;
  const char *title;  // empty: no notice
  const char *detail;
};

const NoticeCase kNoticeCases[] = {
    {"EverythingOpened", 0, 0, "", ""},
    {"OneRefused", 0, 1, "I couldn't open 1 file.", "It isn't an image I can read."},
    {"ManyRefused", 0, 997, "I couldn't open 997 files.", "They aren't images I can read."},
    {"OneLeftOut", 1, 0, "I left 1 image unopened.", "I open 8 at a time."},
    {"ManyLeftOut", 42, 0, "I left 42 images unopened.", "I open 8 at a time."},
    {"LeftOutAndOneRefused", 4, 1, "I left 4 images unopened.", "I open 8 at a time. 1 file isn't an image I can read."},
    {"LeftOutAndRefused", 2, 988, "I left 2 images unopened.", "I open 8 at a time. 988 files aren't images I can read."},
};

class OpenedFileNotice : public testing::TestWithParam<NoticeCase> {};

}  // namespace

TEST_P(OpenedFileNotice, SaysHowManyWereRefusedOrLeftOut) {
  OpenedFiles::Plan plan;
  plan.imports = {0};
  plan.leftOut = GetParam().leftOut;
  plan.refused = GetParam().refused;
  const auto notice = OpenedFiles::notice(plan, 8);
  if (QString(QLatin1String(GetParam().title)).isEmpty()) {
    EXPECT_EQ(notice, std::nullopt);
    return;
  }
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->title, QString::fromUtf8(GetParam().title));
  EXPECT_EQ(notice->detail, QString::fromUtf8(GetParam().detail));
  EXPECT_TRUE(isErrorNotice(notice->kind));
  EXPECT_TRUE(notice->important) << "said in the balloon whatever it is set to let through";
}

INSTANTIATE_TEST_SUITE_P(Plans, OpenedFileNotice, testing::ValuesIn(kNoticeCases),
                         [](const auto &info) { return std::string(info.param.name); });
