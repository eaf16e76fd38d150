#include "StudioExportFixtures.h"
#include "media/EditedSource.h"
#include "media/MovieProbe.h"
#include "support/MovieInspection.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
TEST(Scratch, LastFrame) {
  QTemporaryDir dir;
  testmovie::Recipe recipe; recipe.size = QSize(320,180); recipe.fps = 30; recipe.seconds = 10; recipe.barcodeBits = 10;
  const QString path = exportfixture::writtenMovie(dir.filePath("s.mov"), recipe);
  auto probe = MovieProbe::probe(path);
  printf("duration %f\n", *probe->durationSeconds);
  printf("decoded %d\n", int(movietest::decodePictures(path).size()));
  const auto timeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 10).normalized(*probe->durationSeconds);
  printf("edit %f\n", timeline.duration());
  auto source = EditedSource::open(path, timeline.editedSegments(), MovieReader::Streams::video);
  for (int i = 295; i < 300; ++i) {
    auto f = (*source)->videoFrame(MovieMicros(std::llround(i / 30.0 * 1e6)));
    printf("%d -> %lld %d\n", i, (long long)f->time.count(), testmovie::frameIndex(f->image, 10));
  }
}
