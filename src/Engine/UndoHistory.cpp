#include "UndoHistory.h"

#include "Engine/Overloaded.h"

#include <QHash>

namespace Engine {

std::size_t UndoHistory::cost(const AnnoDocument::Snapshot *previous, const AnnoDocument::Snapshot &snapshot) {
  if (previous && previous->shapes.constData() == snapshot.shapes.constData() &&
      previous->bindings.constData() == snapshot.bindings.constData())
    return sizeof(AnnoDocument::Snapshot);
  QHash<QString, const Vec *> previousInk;
  if (previous) {
    for (const AnnoShape &shape : previous->shapes)
      if (const auto *draw = shape.as<DrawProps>(); draw && !draw->points.isEmpty())
        previousInk.insert(shape.id.raw, draw->points.constData());
  }
  std::size_t bytes = sizeof(AnnoDocument::Snapshot) + std::size_t(snapshot.bindings.size()) * sizeof(ArrowBinding);
  for (const AnnoShape &shape : snapshot.shapes) {
    bytes += sizeof(AnnoShape);
    bytes += std::visit(
        Overloaded{[](const TextProps &text) { return std::size_t(text.text.size()) * sizeof(QChar); },
                   [&](const DrawProps &draw) {
                     const bool shared =
                         draw.points.isEmpty() || previousInk.value(shape.id.raw) == draw.points.constData();
                     return shared ? std::size_t(0) : std::size_t(draw.points.size()) * sizeof(Vec);
                   },
                   [](const OneOf<GeoProps, ArrowProps, RedactionProps, HighlightProps, NumberedProps> auto &) {
                     return std::size_t(0);
                   }},
        shape.kind);
  }
  return bytes;
}

std::size_t UndoHistory::bytesBeyond(const AnnoDocument::Snapshot &live) const {
  if (m_entries.empty()) return 0;
  const AnnoDocument::Snapshot &newest = m_entries.back().snapshot;
  const std::size_t whole = cost(nullptr, newest);
  const std::size_t unshared = cost(&live, newest);
  const std::size_t shared = whole > unshared ? whole - unshared : 0;
  return m_bytes > shared ? m_bytes - shared : 0;
}

void UndoHistory::push(AnnoDocument::Snapshot snapshot) {
  const std::size_t charged = cost(m_entries.empty() ? nullptr : &m_entries.back().snapshot, snapshot);
  m_entries.push_back({std::move(snapshot), charged});
  m_bytes += charged;
}

std::optional<AnnoDocument::Snapshot> UndoHistory::popNewest() {
  if (m_entries.empty()) return std::nullopt;
  Entry entry = std::move(m_entries.back());
  m_entries.pop_back();
  m_bytes -= entry.cost;
  return std::move(entry.snapshot);
}

void UndoHistory::dropOldest() {
  if (m_entries.empty()) return;
  m_bytes -= m_entries.front().cost;
  m_entries.pop_front();
  if (!m_entries.empty()) {
    Entry &next = m_entries.front();
    m_bytes -= next.cost;
    next.cost = cost(nullptr, next.snapshot);
    m_bytes += next.cost;
  }
}

void UndoHistory::clear() {
  m_entries.clear();
  m_bytes = 0;
}

}  // namespace Engine
