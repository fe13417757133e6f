#pragma once

// The item filter list: its entries in file order and their index by name.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An entry of the item filter list.
struct TShowItem {
  std::string Name;
  bool RareHint = false;
  bool AutoPickup = false;
  bool ShowName = false;
  bool AutoPlayPickup = false;
  std::string Category;
  int32_t ColorIndex = 0;
  int32_t Color = 0;
  int32_t EffectIndex = -1;  // StdEffects entry drawn over the item on the ground
};

// The entries in list order and an index of their names. Adding entries and
// clearing the list keep the index; assigning the list or taking an entry to
// change it (the non-const accessors) may rename entries, so the index is
// built again on the next look-up.
class TShowItemList {
 public:
  using Items = std::vector<TShowItem>;

  TShowItemList& operator=(std::initializer_list<TShowItem> Entries);

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TShowItem& operator[](std::size_t I) const { return items_[I]; }
  const TShowItem& at(std::size_t I) const { return items_.at(I); }
  const TShowItem& back() const { return items_.back(); }
  Items::const_iterator begin() const { return items_.begin(); }
  Items::const_iterator end() const { return items_.end(); }

  TShowItem& operator[](std::size_t I);
  TShowItem& at(std::size_t I);

  void clear();
  void push_back(TShowItem Entry);

  // The first entry whose name equals Name ignoring case, or nullptr.
  TShowItem* Find(std::string_view Name);

 private:
  Items items_;
  std::unordered_map<std::string, std::size_t> byName_;  // folded name -> first entry
  bool indexed_ = true;  // byName_ covers items_ as they are
};
