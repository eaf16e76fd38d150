#pragma once

#include "studio/model/StudioLaneOwner.h"
#include "studio/model/StudioLaneSignals.h"

#include <QUuid>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// One lane of the Studio: its items, the one selected, and the edit a view
// opens and commits as one undo step. What differs between lanes is Traits'
// (see StudioLaneTraits.h):
//   using Item;                                  a value with `QUuid id` and ==
//   static void order(std::vector<Item> &);      puts items in the order the lane keeps
//   static constexpr bool selectionOutlivesItem; true: a selection stays when its
//                                                item goes (an undone add, redone, is selected again)
// GUI thread only.
template <typename Traits>
class StudioLane final : public StudioLaneSignals {
public:
  using Item = typename Traits::Item;
  using Items = std::vector<Item>;

  explicit StudioLane(StudioLaneOwner<Item> &owner) : m_owner(owner) {}

  [[nodiscard]] const Items &items() const { return m_items; }
  [[nodiscard]] bool holds(const QUuid &id) const { return find(id) != m_items.end(); }
  [[nodiscard]] std::optional<Item> item(const std::optional<QUuid> &id) const {
    if (!id) return std::nullopt;
    const auto found = find(*id);
    if (found == m_items.end()) return std::nullopt;
    return *found;
  }

  // --- Selection ---------------------------------------------------------------
  [[nodiscard]] const std::optional<QUuid> &selectedID() const { return m_selectedID; }
  [[nodiscard]] std::optional<Item> selectedItem() const { return item(m_selectedID); }
  // None, or an item of the lane; any other id changes nothing and gives false.
  bool setSelectedID(const std::optional<QUuid> &id) {
    if (id && !holds(*id)) return false;
    assignSelection(id);
    return true;
  }

  // --- One edit, one undo step ---------------------------------------------------
  [[nodiscard]] bool isEditing() const { return m_editStart.has_value(); }
  // Keeps the items as they are now, unless an edit is open already.
  void beginEdit() {
    if (m_editStart) return;
    m_editStart = m_items;
    Q_EMIT editChanged();
  }
  // Closes the edit as one undo step from the kept items to the current ones,
  // named `actionName`; no step when they are equal or no edit is open.
  void commitEdit(const QString &actionName) {
    if (!m_editStart) return;
    Items kept = std::move(*m_editStart);
    m_editStart.reset();
    Q_EMIT editChanged();
    if (kept == m_items) return;
    registerReturn(std::move(kept), actionName);
  }
  // Closes the edit without a step; the items stay as they are.
  void cancelEdit() {
    if (!m_editStart) return;
    m_editStart.reset();
    Q_EMIT editChanged();
  }

  // --- Storage, for the model -------------------------------------------------------
  [[nodiscard]] static Items ordered(Items items) {
    Traits::order(items);
    return items;
  }
  // Stores `items` in the lane's order as one undoable change named
  // `actionName`; false, and nothing registered, when they are the lane's.
  bool replace(Items items, const QString &actionName) {
    Traits::order(items);
    if (items == m_items) return false;
    registerReturn(m_items, actionName);
    store(std::move(items));
    return true;
  }
  // Stores `items` as they are, announcing them when they differ. True when they did.
  bool store(Items items) {
    if (items == m_items) return false;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    if constexpr (!Traits::selectionOutlivesItem)
      if (m_selectedID && !holds(*m_selectedID)) assignSelection(std::nullopt);
    return true;
  }
  // Stores `items` and announces them even when equal (a teardown).
  void reset(Items items = {}) {
    m_items = std::move(items);
    Q_EMIT itemsChanged();
  }

private:
  typename Items::const_iterator find(const QUuid &id) const {
    return std::find_if(m_items.begin(), m_items.end(), [&](const Item &each) { return each.id == id; });
  }
  void assignSelection(const std::optional<QUuid> &id) {
    if (m_selectedID == id) return;
    m_selectedID = id;
    Q_EMIT selectionChanged();
  }
  void registerReturn(Items items, const QString &actionName) {
    m_owner.registerLaneUndo(actionName, [&owner = m_owner, items = std::move(items), actionName] {
      owner.applyLane(items, actionName);
    });
  }

  StudioLaneOwner<Item> &m_owner;
  Items m_items;
  std::optional<QUuid> m_selectedID;
  // The items when the open edit began.
  std::optional<Items> m_editStart;
};
