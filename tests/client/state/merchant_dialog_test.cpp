#include "client/state/merchant_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/state/state_fixture.h"

namespace {

class RecordingHost : public MerchantDialogHost {
 public:
  bool visible[7] = {};
  bool knownTaskItem = false;
  std::vector<std::string> calls;

  void HideGoodsWindows() override { calls.push_back("hide"); }
  bool SpotVisible(int box) override { return visible[box]; }
  void ShowSpot(const TMerchantDlgSpot& spot, uint32_t) override {
    visible[spot.Box] = true;
    calls.push_back("spot " + std::to_string(spot.Box));
  }
  void ClearHintText() override { calls.push_back("clear"); }
  void ShowHintText(int32_t x, int32_t y, const std::string& text, int32_t color, bool, uint8_t kind) override {
    calls.push_back("hint " + std::to_string(x) + "," + std::to_string(y) + " " + text + " " + std::to_string(color) +
                    "/" + std::to_string(kind));
  }
  bool ShowTaskItemHint(const std::string& name, int32_t x, int32_t y) override {
    calls.push_back("task " + name + " " + std::to_string(x) + "," + std::to_string(y));
    return knownTaskItem;
  }
  void SendClickTextLink(const std::string& name, int32_t source) override {
    calls.push_back("ask " + name + " " + std::to_string(source));
  }
  void SendReturnSpotItem(const TGameItem& item, int32_t flag) override {
    calls.push_back("return " + ItemName(item) + " " + std::to_string(flag));
  }
};

class MerchantDialogTest : public ClientStateTest {};

DialogLayout SampleLayout() {
  DialogLayout l;
  l.HideGoodsWindows = true;
  l.Links = {{1, 2, 3, 4, "@a"}, {5, 6, 7, 8, "@b"}};
  l.Spots = {{2, 10, 10, "", -1, "", 0, ""}};
  l.HoverHints = {{"@a", 8, 7, "说明"}};
  l.TaskItems = {{"@b", "卷轴", 12, 11}};
  return l;
}

TEST_F(MerchantDialogTest, LayoutFrameAddsLinksAsksForTaskItemsAndReturnsHiddenBoxItems) {
  NpcSpotItems[2] = MakeItem("铁剑", 7);  // its box is shown by this text
  NpcSpotItems[4] = MakeItem("木剑", 8);
  RecordingHost host;
  std::vector<TClickPoint> links;
  bool addLinks = true;
  ApplyMerchantDialogLayout(SampleLayout(), 100, 200, "", links, addLinks, host);
  EXPECT_FALSE(addLinks);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].Command, "@b");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "spot 2", "task 卷轴 12,11", "ask 卷轴 0", "return 木剑 0"}));
  EXPECT_TRUE(ItemIsEmpty(NpcSpotItems[4]));
  EXPECT_FALSE(ItemIsEmpty(NpcSpotItems[2]));
  EXPECT_EQ(BagItems[0].MakeIndex + BagItems[6].MakeIndex, 8);  // back in the bag

  // Later frames add nothing and leave shown boxes alone.
  host.calls.clear();
  ApplyMerchantDialogLayout(SampleLayout(), 100, 200, "@a", links, addLinks, host);
  EXPECT_EQ(links.size(), 2u);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "clear", "hint 108,207 说明 2302755/1"}));
  host.calls.clear();
  ApplyMerchantDialogLayout(SampleLayout(), 100, 200, "@b", links, addLinks, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "task 卷轴 12,11"}));
}

}  // namespace
