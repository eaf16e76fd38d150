#include "media/libav/LibavMedia.h"

#include <type_traits>

namespace {

class LibavMediaBackend final : public MediaBackend {
public:
  Result<std::unique_ptr<MovieReaderEngine>> openReader(const QString &path,
                                                        const MovieReader::Options &options) const override {
    return LibavMovieReader::open(path, options);
  }
  Result<std::unique_ptr<MovieWriterEngine>> createWriter(const MovieWriterSettings &settings) const override {
    return LibavMovieWriter::create(settings);
  }
  std::optional<MovieProbe> probe(const QString &path) const override { return probeWithLibav(path); }
  Result<void> remux(const QString &source, const QString &destination, const QString &written) const override {
    return remuxWithLibav(source, destination, written);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MediaBackend *glimmora_media_backend() {
  static const LibavMediaBackend backend{};
  return &backend;
}
static_assert(std::is_same_v<decltype(&glimmora_media_backend), MediaBackendEntry>);
