#pragma once

#include "platform/ArchiveExtractor.h"

#include <cstddef>

// libarchive and its compression libraries come in with the first archive
// unpacked, from a module of their own, rather than at start. `extract` does
// what ArchiveExtractor::extract documents.
struct ArchiveExtractorBackend {
  std::size_t size = sizeof(ArchiveExtractorBackend);
  Result<void> (*extract)(const QString &archivePath, const QString &destination, const ArchiveExtractor::Limits &limits);
};

inline constexpr char kArchiveModuleName[] = "libglimmora_archive.so";
inline constexpr char kArchiveModuleEntry[] = "glimmora_archive_extractor";
