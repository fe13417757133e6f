/*
 * Applies a ready-made layout to the game state and checks the calls that reach a RecordingHost,
 * in order. The first frame, with addLinks set, does the one-time work; later frames repeat only
 * what hovering and hiding need.
 */
#include "client/state/merchant_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/state/recording_dialog_host.h"
#include "tests/client/state/state_fixture.h"

namespace {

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
  // The host doesn't know the task item, so it is asked for. Box 4 is not in the layout, so its
  // item goes back.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "spot 2", "task 卷轴 12,11", "ask 卷轴 0", "return 木剑 0"}));
  EXPECT_TRUE(ItemIsEmpty(NpcSpotItems[4]));
  EXPECT_FALSE(ItemIsEmpty(NpcSpotItems[2]));
  // Either slot may receive the item; the sum is 8 in both cases.
  EXPECT_EQ(BagItems[0].MakeIndex + BagItems[6].MakeIndex, 8);  // back in the bag

  // Later frames add nothing and leave shown boxes alone.
  host.calls.clear();
  // Hint positions gain the window origin, 100 + 8 and 200 + 7, while task item positions are
  // passed on as they are.
  ApplyMerchantDialogLayout(SampleLayout(), 100, 200, "@a", links, addLinks, host);
  EXPECT_EQ(links.size(), 2u);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "clear", "hint 108,207 说明 2302755/1"}));
  host.calls.clear();
  ApplyMerchantDialogLayout(SampleLayout(), 100, 200, "@b", links, addLinks, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide", "task 卷轴 12,11"}));
}

}  // namespace
