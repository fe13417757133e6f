#pragma once

// Lists that carry their own lock. The list operations do not lock; callers
// that share a list bracket them with Lock/UnLock (or std::lock_guard).

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A list with its own critical section; holds T (a block pointer or an owning pointer).
template <class T>
class TGList {
 public:
  TGList() = default;
  TGList(const TGList&) = delete;
  TGList& operator=(const TGList&) = delete;

  // Enters the list's critical section.
  void Lock() { mutex_.lock(); }
  // Leaves the list's critical section.
  void UnLock() { mutex_.unlock(); }
  // Lockable names, for std::lock_guard and std::unique_lock.
  void lock() { Lock(); }
  void unlock() { UnLock(); }
  bool try_lock() { return mutex_.try_lock(); }

  // Number of items.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Item at index i (0-based, unchecked).
  T& operator[](int32_t i) { return items_[static_cast<size_t>(i)]; }
  const T& operator[](int32_t i) const { return items_[static_cast<size_t>(i)]; }
  // Appends an item; returns its index.
  int32_t Add(T item) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  // Inserts an item before index i (0..Count).
  void Insert(int32_t i, T item) { items_.insert(items_.begin() + i, std::move(item)); }
  // Removes the item at index i.
  void Delete(int32_t i) { items_.erase(items_.begin() + i); }
  // Removes every item.
  void Clear() { items_.clear(); }
  // Index of the first item equal to value, -1 when absent.
  template <class U>
  int32_t IndexOf(const U& value) const {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i] == value) return static_cast<int32_t>(i);
    }
    return -1;
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // The underlying items, for everything else.
  std::vector<T>& Items() { return items_; }
  const std::vector<T>& Items() const { return items_; }

 private:
  std::vector<T> items_;
  std::mutex mutex_;
};

// A string list with its own critical section.
using TGStringList = TGList<std::string>;
