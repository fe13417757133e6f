#pragma once

// The held item's drop requests over the main window.

#include "client/state/held_item_services.h"

class TfrmMain;

class THeldItemRequests final : public IHeldItemRequests {
 public:
  explicit THeldItemRequests(TfrmMain& Main) : main_(Main) {}

  void SendDropItem(const std::string& Name, int32_t MakeIndex) override;
  void SendHeroDropItem(const std::string& Name, int32_t MakeIndex) override;

 private:
  TfrmMain& main_;
};
