/*
 * Keeps entries in order with a name index that Find rebuilds only when indexed_ is false.
 */
#include "client/state/show_item_list.h"

#include "client/state/text_lines.h"

TShowItemList& TShowItemList::operator=(std::initializer_list<TShowItem> Entries) {
  items_ = Entries;
  indexed_ = false;
  return *this;
}

TShowItem& TShowItemList::operator[](std::size_t I) {
  // The caller may rename the entry through this reference, so the index is marked stale.
  indexed_ = false;
  return items_[I];
}

TShowItem& TShowItemList::at(std::size_t I) {
  indexed_ = false;
  return items_.at(I);
}

void TShowItemList::clear() {
  items_.clear();
  byName_.clear();
  indexed_ = true;
}

void TShowItemList::push_back(TShowItem Entry) {
  // Must precede the push: size() is still the new entry's position, and Entry.Name has not been
  // moved away.
  if (indexed_) byName_.emplace(FoldCase(Entry.Name), items_.size());
  items_.push_back(std::move(Entry));
}

TShowItem* TShowItemList::Find(std::string_view Name) {
  if (!indexed_) {
    byName_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) byName_.emplace(FoldCase(items_[i].Name), i);
    indexed_ = true;
  }
  const auto it = byName_.find(FoldCase(Name));
  return it == byName_.end() ? nullptr : &items_[it->second];
}
