/*
 * Checks the text drawn over the play scene: ground item names, actor names, the siege text and
 * the group list. The fixture installs two fake hosts through global pointers and puts PlayScene
 * on a TDrawScreen that writes to a recording painter. Each test sets up world state, draws a
 * frame and reads back position and colour. Drawing also changes state, such as bounce offsets and
 * the spots of shown items, so the number of draws matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/world/map.h"
#include "client/world/scene_draw_host.h"
#include "tests/client/scenes/overlay_painter.h"
#include "tests/client/world/world_fixture.h"

namespace {

// Answers from plain fields, so a test can change a setting between two draws.
class Labels final : public ILabelHost {
 public:
  bool PickUpAllShown() override { return pickUpAll; }
  bool GroupMembersShown() override { return groupShown; }
  int32_t AreaState() override { return area; }
  bool pickUpAll = false, groupShown = false;
  int32_t area = 0;
};

class MouseHost final : public ISceneDrawHost {
 public:
  bool GateReconnect() override { return false; }
  TDropItem* FocusItem() override { return nullptr; }
  bool MouseOverPlayer() override { return overPlayer; }
  int DeathFilterKind() override { return 0; }
  TDXTexture* BarOverlay() override { return nullptr; }
  bool overPlayer = false;
};

// The play scene with the player at (50, 50), labels drawn on a recording painter.
class PlayLabels : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    player = EnterPlayer(1, 50, 50);
    player->Name = "me";
    scene().UpdateScene();
    screen.Painter = &painter;
    screen.CurrentScene = PlayScene.get();
    LabelHost = &labels;
    SceneDrawHost = &mouse;
  }
  // The host globals point at members of this fixture and would dangle after it. The screen's
  // plain pointer to PlayScene is dropped before the base class tears down.
  void TearDown() override {
    LabelHost = nullptr;
    SceneDrawHost = nullptr;
    FilterItems.clear();
    GroupMemberLabels.clear();
    screen.CurrentScene = nullptr;
    WorldTest::TearDown();
  }
  // GroundItems owns the item on the heap, so the returned reference survives later drops, but not
  // the removal of the item.
  TDropItem& Drop(const std::string& name, int x, int y) {
    GroundItems.push_back(std::make_unique<TDropItem>());
    TDropItem& item = *GroundItems.back();
    item.Name = name;
    item.X = x;
    item.Y = y;
    return item;
  }
  // Old texts are cleared first, so a failed Find means that this frame did not draw the text.
  void Draw() {
    painter.texts.clear();
    screen.DrawScene(nullptr);
  }
  // Middle of a 48 x 32 cell on the surface: a cell two columns right of ViewRect.Left gives 2 x
  // 48 + 24 = 120 plus the view origin.
  int CellX(int x) { return (x - GameMap->ViewRect.Left) * 48 + scene().ViewOriginX + 24; }
  int CellY(int y) { return (y - GameMap->ViewRect.Top - 1) * 32 + scene().ViewOriginY + 16; }

  RecordingPainter painter;
  TDrawScreen screen;
  Labels labels;
  MouseHost mouse;
  TActor* player = nullptr;
};

// The half view is inclusive: an item exactly hx columns or hy rows away is named, one cell
// further is not.
TEST_F(PlayLabels, GroundItemNamesByFilterWithinTheHalfView) {
  TShowItem shown;
  shown.Name = "Sword";
  shown.ShowName = true;
  shown.Color = 0x123456;
  FilterItems.push_back(shown);
  TShowItem rare = shown;
  rare.Name = "Ring";
  rare.RareHint = true;
  FilterItems.push_back(rare);
  TShowItem quiet = shown;
  quiet.Name = "Stone";
  quiet.ShowName = false;
  FilterItems.push_back(quiet);
  const int hx = scene().HalfViewX, hy = scene().HalfViewY;
  Drop("sword", 50 + hx, 50);       // filter names ignore case
  Drop("Ring", 50, 50 - hy);
  Drop("Stone", 51, 50);
  Drop("Apple", 49, 50);
  Drop("Far", 50 + hx + 1, 50);
  Drop("Low", 50, 50 + hy + 1);
  Draw();
  const RecordingPainter::TextCall* sword = painter.Find("sword");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->x, CellX(50 + hx) + 6 - 2 * 6);
  EXPECT_EQ(sword->y, CellY(50) - 23);
  EXPECT_EQ(sword->color, 0x123456u);
  // The entry was copied from the sword's and has the same Color, so RareHint is what overrides
  // it.
  EXPECT_EQ(painter.Find("Ring")->color, 255u);
  EXPECT_EQ(painter.Find("Stone"), nullptr);
  EXPECT_EQ(painter.Find("Apple"), nullptr);
  EXPECT_EQ(painter.Find("Far"), nullptr);
  EXPECT_EQ(painter.Find("Low"), nullptr);
  // Names without a filter entry now appear in a default colour, but the distance limit still
  // applies to "Far".
  labels.pickUpAll = true;
  Draw();
  ASSERT_NE(painter.Find("Apple"), nullptr);
  EXPECT_EQ(painter.Find("Apple")->color, 0xF0CAA6u);
  EXPECT_EQ(painter.Find("Far"), nullptr);
}

TEST_F(PlayLabels, AppearanceBounceRisesThenFallsAndEnds) {
  TDropItem& item = Drop("x", 50, 50);
  item.Bounce = 1;
  std::vector<int> offsets;
  // Each draw moves the bounce one step. The cap of 30 keeps the loop from hanging if Bounce is
  // never cleared.
  while (item.Bounce && offsets.size() < 30) {
    Draw();
    offsets.push_back(item.BounceOffset);
  }
  // Up by 5 to 25, then down by 3 until below zero: 25 - 9 x 3 = -2, so it ends after 14 draws and
  // not exactly at 0.
  EXPECT_EQ(offsets, (std::vector<int>{5, 10, 15, 20, 25, 22, 19, 16, 13, 10, 7, 4, 1, -2}));
  TDropItem& far = Drop("y", 80, 50);
  far.Bounce = 1;
  Draw();
  EXPECT_EQ(far.BounceOffset, 0);  // outside the half view nothing moves
}

TEST_F(PlayLabels, ShownItemsTakeTheFreeSpotsAroundTheActor) {
  TActor* npc = Spawn(7, 52, 50, 80, "m");
  for (int i = 0; i < 10; ++i) npc->ShownItems.emplace_back();
  FocusActor = npc;
  Draw();
  std::vector<std::pair<int, int>> spots;
  for (const TShownItem& s : npc->ShownItems) spots.emplace_back(s.X, s.Y);
  // Nine items fill the 3 x 3 block row by row, the actor's own cell included; the tenth starts
  // the next larger square.
  EXPECT_EQ(spots, (std::vector<std::pair<int, int>>{
                       {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-2, -2}}));
  int ox = 0, oy = 0;
  // The result (1, 1) already belongs to the ninth item, so a caller can be given an occupied
  // spot.
  FindActorItemSpot(*npc, 1, 9, ox, oy);  // every candidate taken: the last one tried
  EXPECT_EQ(ox, 1);
  EXPECT_EQ(oy, 1);
}

TEST_F(PlayLabels, NameLabelsOfTheActorUnderTheMouseAndOfThePlayer) {
  TActor* npc = Spawn(7, 52, 50, 50, "Trader");
  npc->NamePrefix = "(可探索)";
  npc->NameColour = 0x00FF00;
  npc->NameX = 300;
  npc->NameY = 200;
  FocusActor = npc;
  Draw();
  const RecordingPainter::TextCall* prefix = painter.Find("(可探索)");
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(prefix->color, 0x5AC663u);
  // The prefix sits 30 px below NameY and the name 12 px lower, at 242. At 6 px a byte "Trader" is
  // 36 px wide, so it starts 18 px left of NameX.
  EXPECT_EQ(prefix->y, 230);
  EXPECT_EQ(painter.Find("Trader")->x, 300 - 18);
  EXPECT_EQ(painter.Find("Trader")->y, 242);
  EXPECT_EQ(painter.Find("Trader")->color, 0x00FF00u);

  npc->Race = 103;
  Draw();
  EXPECT_EQ(painter.Find("Trader"), nullptr);

  // The text begins with a separator, so an empty piece comes before "L0". "L10" is thus the
  // twelfth piece and the last one shown.
  std::string tall;
  for (int i = 0; i < 13; ++i) tall += "\\L" + std::to_string(i);
  DrawActorLabels(painter, nullptr, 0, 0, 1, tall);
  EXPECT_NE(painter.Find("L10"), nullptr);
  EXPECT_EQ(painter.Find("L11"), nullptr);

  mouse.overPlayer = true;
  player->NameX = 100;
  player->NameY = 100;
  Draw();
  ASSERT_NE(painter.Find("me"), nullptr);
  EXPECT_EQ(painter.Find("me")->y, 130);
}

TEST_F(PlayLabels, SiegeTextAndGroupList) {
  // A list with only its heading draws nothing, even when the group is switched on.
  GroupMemberLabels = {"heading"};
  labels.groupShown = true;
  Draw();
  EXPECT_TRUE(painter.texts.empty());
  labels.area = 4;
  GroupMemberLabels = {"heading", "ab"};
  Draw();
  ASSERT_NE(painter.Find("攻城区域"), nullptr);
  EXPECT_EQ(painter.Find("攻城区域")->x, 0);
  // Right aligned with a 10 px margin: seven bytes take 42 px, so x is 972. Rows are 17 px apart,
  // which puts "ab" at 227.
  EXPECT_EQ(painter.Find("heading")->x, 1024 - 42 - 10);
  EXPECT_EQ(painter.Find("heading")->y, 210);
  EXPECT_EQ(painter.Find("heading")->color, 0xFC7C45u);
  EXPECT_EQ(painter.Find("ab")->y, 227);
  EXPECT_EQ(painter.Find("ab")->color, 0xFFB460u);
}

}  // namespace
