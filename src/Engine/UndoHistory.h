#pragma once

#include "Engine/AnnoDocument.h"

#include <deque>
#include <optional>

namespace Engine {

// A stack of document snapshots that knows how much memory it holds. Snapshots
// share the storage of unchanged shapes (and their ink) with their neighbours
// and with the live document, so each entry is charged only for what it does
// not share with the entry below it, and what the newest entry shares with
// the live document is not counted: the result is what the history alone
// keeps alive.
class UndoHistory {
public:
  void push(AnnoDocument::Snapshot snapshot);
  [[nodiscard]] std::optional<AnnoDocument::Snapshot> popNewest();
  // Forgets the oldest entry; the next one is then charged in full.
  void dropOldest();
  void clear();

  [[nodiscard]] int count() const { return int(m_entries.size()); }
  [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
  // All entries, counting storage shared with the live document too.
  [[nodiscard]] std::size_t bytes() const { return m_bytes; }
  // The memory kept alive by the history beyond the live document.
  [[nodiscard]] std::size_t bytesBeyond(const AnnoDocument::Snapshot &live) const;
  [[nodiscard]] const AnnoDocument::Snapshot &at(int index) const { return m_entries[std::size_t(index)].snapshot; }
  [[nodiscard]] const AnnoDocument::Snapshot &newest() const { return m_entries.back().snapshot; }

  // The memory `snapshot` holds beyond what it shares with `previous` (all of it without one).
  [[nodiscard]] static std::size_t cost(const AnnoDocument::Snapshot *previous, const AnnoDocument::Snapshot &snapshot);

private:
  struct Entry {
    AnnoDocument::Snapshot snapshot;
    std::size_t cost = 0;
  };
  std::deque<Entry> m_entries;
  std::size_t m_bytes = 0;
};

}  // namespace Engine
