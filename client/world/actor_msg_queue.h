#pragma once

// An actor's queue of action messages: the messages held by value in a ring
// that grows by doubling and keeps its slots (and their text buffers), so
// that queuing and taking a message allocates nothing once the ring has
// room. A locked list: QueueMsg, ReplaceMsg, DropClientMsgs and PopMsg hold
// its lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

// Msg gives TakeFrom(Msg&) (every field moved, the texts swapped) and
// Release() (its owned parts let go, its text buffer kept). The ring itself
// takes 40 bytes: its owner may align it to a cache line and put the fields
// the same messages write beside it.
template <class Msg>
class TMsgRing {
 public:
  TMsgRing() = default;
  TMsgRing(const TMsgRing&) = delete;
  TMsgRing& operator=(const TMsgRing&) = delete;

  // The lock (std::lock_guard works on the ring): held for a few stores at
  // a time, so a waiter spins.
  void Lock() {
    while (locked_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void UnLock() { locked_.clear(std::memory_order_release); }
  void lock() { Lock(); }
  void unlock() { UnLock(); }

  int32_t Count() const { return static_cast<int32_t>(count_); }
  // The message at i from the front (0-based, unchecked); valid until the
  // queue changes.
  Msg* operator[](int32_t i) { return &slots_[Slot(static_cast<size_t>(i))]; }
  const Msg* operator[](int32_t i) const { return &slots_[Slot(static_cast<size_t>(i))]; }

  // A slot at the back for a new message, its fields as a taken message
  // left them: the caller sets every one.
  Msg& PushBack() {
    if (count_ == capacity_) Grow();
    Msg& slot = slots_[Slot(count_)];
    ++count_;
    return slot;
  }
  // Takes the front message into out; false when the queue is empty. The
  // text buffers are swapped, so neither side allocates again.
  bool PopFront(Msg& out) {
    if (count_ == 0) return false;
    Msg& slot = slots_[head_];
    out.TakeFrom(slot);
    // An emptied ring starts again at its first slot, whose memory is warm.
    head_ = --count_ == 0 ? 0 : (head_ + 1) & (capacity_ - 1);
    return true;
  }
  // Removes every message for which drop(msg) holds, keeping the others in
  // order.
  template <class Pred>
  void RemoveIf(Pred drop) {
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i) {
      Msg& m = slots_[Slot(i)];
      if (drop(static_cast<const Msg&>(m))) {
        m.Release();
        continue;
      }
      if (kept != i) std::swap(slots_[Slot(kept)], m);
      ++kept;
    }
    count_ = kept;
  }
  // Drops every message.
  void Clear() {
    for (size_t i = 0; i < count_; ++i) slots_[Slot(i)].Release();
    head_ = count_ = 0;
  }

  // Iteration from the front, giving a pointer to each message.
  class iterator {
   public:
    iterator(TMsgRing* ring, int32_t i) : ring_(ring), i_(i) {}
    Msg* operator*() const { return (*ring_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return i_ != other.i_; }
    bool operator==(const iterator& other) const { return i_ == other.i_; }

   private:
    TMsgRing* ring_;
    int32_t i_;
  };
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, Count()); }

 private:
  static constexpr size_t kFirstCapacity = 8;
  size_t Slot(size_t i) const { return (head_ + i) & (capacity_ - 1); }
  void Grow() {
    const size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
    auto slots = std::make_unique<Msg[]>(capacity);
    for (size_t i = 0; i < count_; ++i) std::swap(slots[i], slots_[Slot(i)]);
    slots_ = std::move(slots);
    capacity_ = capacity;
    head_ = 0;
  }

  std::unique_ptr<Msg[]> slots_;
  size_t capacity_ = 0;  // a power of two
  size_t head_ = 0;
  size_t count_ = 0;
  std::atomic_flag locked_ = ATOMIC_FLAG_INIT;
};
