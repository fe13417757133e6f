#pragma once

// The widgets a feature window owns: made under their parent with their
// designed Names, freed last made first (each leaves its parent's list).

#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_control.h"

class TOwnedWidgets {
 public:
  TOwnedWidgets() = default;
  TOwnedWidgets(const TOwnedWidgets&) = delete;
  TOwnedWidgets& operator=(const TOwnedWidgets&) = delete;
  ~TOwnedWidgets() {
    while (!owned_.empty()) owned_.pop_back();
  }

  template <class T>
  T* Add(TDControl* Parent, const std::string& Name) {
    auto w = std::make_unique<T>();
    w->Name = Name;
    T* p = w.get();
    if (Parent) p->SetDParent(Parent);
    owned_.push_back(std::move(w));
    return p;
  }

 private:
  std::vector<std::unique_ptr<TDControl>> owned_;
};
