/*
 * Stands in for the windows a merchant dialog talks to and records the calls as short strings, so
 * a test can compare both their content and their order. It also remembers which item boxes were
 * shown, because the dialog code asks for that before showing one again.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/merchant_dialog.h"

// The NPC window, overlay and main window of a dialog, as a log of calls.
class RecordingHost : public MerchantDialogHost {
 public:
  bool visible[7] = {};
  // A box number past the seven fails the test, not the program.
  static bool Box(int box) {
    if (box >= 0 && box < 7) return true;
    ADD_FAILURE() << "spot box " << box;
    return false;
  }
  bool knownTaskItem = false;
  std::vector<std::string> calls;

  void HideGoodsWindows() override { calls.push_back("hide"); }
  // The range check comes first so that a bad number never indexes the array. This query leaves no
  // entry in the log.
  bool SpotVisible(int box) override { return Box(box) && visible[box]; }
  void ShowSpot(const TMerchantDlgSpot& spot, uint32_t) override {
    if (Box(spot.Box)) visible[spot.Box] = true;
    // The second argument is not logged, so tests can't see it.
    calls.push_back("spot " + std::to_string(spot.Box));
  }
  void ClearHintText() override { calls.push_back("clear"); }
  void ShowHintText(int32_t x, int32_t y, const std::string& text, int32_t color, bool, uint8_t kind) override {
    calls.push_back("hint " + std::to_string(x) + "," + std::to_string(y) + " " + text + " " + std::to_string(color) +
                    "/" + std::to_string(kind));
  }
  bool ShowTaskItemHint(const std::string& name, int32_t x, int32_t y) override {
    calls.push_back("task " + name + " " + std::to_string(x) + "," + std::to_string(y));
    // False by default, which makes the dialog code ask for the item.
    return knownTaskItem;
  }
  void SendClickTextLink(const std::string& name, int32_t, int32_t, int32_t source) override {
    calls.push_back("ask " + name + " " + std::to_string(source));
  }
  void SendReturnSpotItem(const TGameItem& item, int32_t flag) override {
    calls.push_back("return " + ItemName(item) + " " + std::to_string(flag));
  }
};
