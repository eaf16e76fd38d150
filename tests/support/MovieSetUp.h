#pragma once

#include "media/RecordingMovieSink.h"
#include "recording/CameraMovieWriter.h"
#include "recording/ScreenRecordingWriter.h"

// The recorders make their movies on a worker; a test waits for the movie
// and opens it in one step.
namespace testsupport {

inline Result<void> openNow(RecordingMovieSink &sink, const MovieWriterSettings &settings) {
  QFuture<RecordingMovieSink::Prepared> made = sink.prepare(settings);
  made.waitForFinished();
  return sink.open(made.result());
}

inline Result<void> setUpNow(ScreenRecordingWriter &writer, const QString &path, int width, int height,
                             bool includesSystemAudio, bool includesMicrophone) {
  QFuture<ScreenRecordingWriter::Prepared> made =
      writer.prepareWriter(path, width, height, includesSystemAudio, includesMicrophone);
  made.waitForFinished();
  return writer.setupWriter(made.result());
}

inline Result<void> setUpNow(CameraMovieWriter &writer, const QString &path, int width, int height) {
  QFuture<CameraMovieWriter::Prepared> made = writer.prepare(path, width, height);
  made.waitForFinished();
  return writer.setup(made.result());
}

}  // namespace testsupport
