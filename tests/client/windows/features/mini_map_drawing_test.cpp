#include <gtest/gtest.h>
#include <vector>
#include <string>

#include <map>
#include <memory>
#include <utility>

#include "client/engine/effect_drawing.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/palette.h"
#include "client/state/world_values.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/features/mini_map_window.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/play_scene.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/glyph_font.h"

// What the mini map draws where, on the recording canvas (game screen 800
// wide): the part of the map picture around the player, the whole picture
// stretched, the marker surface over it and the frame's pieces.
namespace {

constexpr int kW = 800;

class MiniMapDrawingTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    WriteSparseLibrary("mmap", 3, {{1, {400, 400}}});
    std::map<int, std::pair<int, int>> ui;
    for (int n : {980, 981, 982, 973}) ui[n] = {40, 22};
    for (int n : {990, 991, 992}) ui[n] = {40, 18};
    for (int n : {993, 994}) ui[n] = {40, 40};
    for (int n : {995, 996, 997}) ui[n] = {40, 38};
    for (int n : {983, 984, 985}) ui[n] = {22, 22};
    for (int n : {790, 791, 792, 793}) ui[n] = {12, 16};
    WriteSparseLibrary("ui", 1000, ui);
    OpenAll();
    InitEffectTables(gfx_->canvas.get(), kW, 600);
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    map = &form->AddFamily(std::make_unique<TMiniMapWindow>(*form));
    PlayerActor = &player;
    MiniMapShown = true;
    MiniMapIndex = 1;
    map->MiniMapBlinkTick = plat::clock::GetTickCount();
  }
  void TearDown() override {
    PlayerActor = nullptr;
    form.reset();
    FreeEffectTextures();
    ResetWorldValues();
    BarTest::TearDown();
  }

  std::vector<DrawnQuad> PaintMap() {
    map->ApplyLayout();
    Quads();
    map->DWMiniMapDirectPaint(map->DWMiniMap.get(), Screen());
    return Quads();
  }
  std::vector<DrawnQuad> PaintFrame() {
    Quads();
    map->DWBotMiniMapDirectPaint(map->DWBotMiniMap.get(), Screen());
    return Quads();
  }
  std::vector<DrawnQuad> MarksOf(const std::vector<DrawnQuad>& all) {
    std::vector<DrawnQuad> out;
    for (const DrawnQuad& q : all)
      if (q.texture == SquareWorkTexture->D3DTexture().get()) out.push_back(q);
    return out;
  }

  TDWinManager manager{"none.uic"};
  std::unique_ptr<TFrmDlg> form;
  TMiniMapWindow* map = nullptr;
  TActor player;
};

TEST_F(MiniMapDrawingTest, TheSmallViewShowsThePictureAroundThePlayerCutAtItsEdges) {
  struct Case {
    int x, y;                       // the player's cell
    float left, right, top, height;  // the picture's part drawn
  };
  const Case cases[] = {
      {30, 40, 0, 120, 0, 120},       // pixel (45, 40): the corner
      {200, 300, 240, 360, 240, 120},  // pixel (300, 300)
      {250, 380, 315, 400, 320, 80},   // pixel (375, 380): cut, not shifted back
  };
  MiniMapSize = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    player.X = c.x;
    player.Y = c.y;
    const auto all = PaintMap();
    const auto picture = QuadsOf(all, LibraryId::mmap, 1);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].x, kW - 125);
    EXPECT_EQ(picture[0].y, 27);
    EXPECT_NEAR(picture[0].srcLeft, c.left, 0.01);
    EXPECT_NEAR(picture[0].srcRight, c.right, 0.01);
    EXPECT_EQ(picture[0].w, c.right - c.left);
    EXPECT_EQ(picture[0].h, c.height);
    const auto marks = MarksOf(all);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x, kW - 125);
    EXPECT_EQ(marks[0].y, 27);
    EXPECT_EQ(MiniMapView, 1);
  }
  // The player's marker in the middle of the view: (300 - 240, 300 - 240).
  uint32_t colour = 0;
  player.X = 200;
  player.Y = 300;
  PaintMap();
  EXPECT_TRUE(map->MiniMapMarks.At(61, 61, colour));
  EXPECT_EQ(colour, 0xFFFFFFu);
}

TEST_F(MiniMapDrawingTest, TheLargeViewStretchesTheWholePictureHalfTransparentOnRequest) {
  MiniMapSize = 2;
  player.X = 10;
  player.Y = 10;
  for (bool translucent : {false, true}) {
    SCOPED_TRACE(translucent);
    map->MiniMapTranslucent = translucent;
    const auto all = PaintMap();
    const auto picture = QuadsOf(all, LibraryId::mmap, 1);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].x, kW - 205);
    EXPECT_EQ(picture[0].y, 27);
    EXPECT_EQ(picture[0].w, 200);
    EXPECT_EQ(picture[0].h, 200);
    EXPECT_NEAR(picture[0].srcRight - picture[0].srcLeft, 400, 0.01);
    EXPECT_EQ(picture[0].color, translucent ? 0x80FFFFFFu : 0xFFFFFFFFu);
    ASSERT_EQ(MarksOf(all).size(), 1u);
    EXPECT_EQ(MarksOf(all)[0].x, kW - 205);
  }
  // No picture for the index: nothing is drawn and the frame falls back.
  MiniMapIndex = 2;
  EXPECT_TRUE(QuadsOf(PaintMap(), LibraryId::mmap, 1).empty());
  EXPECT_EQ(MiniMapView, 0);
}

TEST_F(MiniMapDrawingTest, TheFrameFollowsThePaintedSize) {
  const float x = kW - 22;
  struct Case {
    uint8_t view;
    int picture;
    std::vector<std::pair<float, float>> places;
  };
  const Case cases[] = {
      {0, 981, {{x - 58, 0}, {x - 68, 0}}},
      {0, 993, {}},
      {1, 993, {{x - 108, 40}, {x - 108, 80}}},
      {1, 997, {{x - 18, 112}}},
      {2, 981, {{x - 48, 0}, {x - 88, 0}, {x - 128, 0}, {x - 168, 0}}},
      {2, 994, {{x - 18, 40}, {x - 18, 80}, {x - 18, 120}, {x - 18, 160}}},
      {2, 995, {{x - 188, 192}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    MiniMapView = c.view;
    const auto pieces = QuadsOf(PaintFrame(), LibraryId::ui, c.picture);
    ASSERT_EQ(pieces.size(), c.places.size()) << int(c.view);
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].x, c.places[i].first);
      EXPECT_EQ(pieces[i].y, c.places[i].second);
    }
  }
  // The button's own picture: + 2 pressed, + 1 under the mouse.
  map->DWBotMiniMap->Pressed = true;
  EXPECT_EQ(QuadsOf(PaintFrame(), LibraryId::ui, 985).size(), 1u);
  map->DWBotMiniMap->Pressed = false;
  MouseOverControl = map->DWBotMiniMap.get();
  EXPECT_EQ(QuadsOf(PaintFrame(), LibraryId::ui, 984).size(), 1u);
  MouseOverControl = nullptr;
  EXPECT_EQ(QuadsOf(PaintFrame(), LibraryId::ui, 983).size(), 1u);
}

// The frame's texts, read back from the glyph atlas: the player's cell at
// the left of the small or the large frame and the area's name, one per
// area state.
class MiniMapFrameTextTest : public WithGlyphFont<MiniMapDrawingTest> {};

TEST_F(MiniMapFrameTextTest, TheFrameNamesTheCellAndEachArea) {
  player.X = 31;
  player.Y = 245;
  const struct {
    int area, size;
    const char* name;
    float cellX;
  } cases[] = {{0, 1, "普通区", kW - 122}, {1, 1, "战斗区", kW - 122}, {2, 2, "安全区", kW - 202}};
  for (const auto& c : cases) {
    AreaState = c.area;
    MiniMapSize = c.size;
    Quads();
    map->DWBotMiniMapDirectPaint(map->DWBotMiniMap.get(), Screen());
    EXPECT_EQ(Texts(Quads(), 0xFFFFFF), (std::vector<GlyphText>{{c.cellX, 6, "31:245"}, {kW - 61, 6, c.name}}))
        << c.area;
  }
  MiniMapSize = 0;
}

// The map takes the mouse from its first row under the title (y 27): on the
// title row the hovered column is kept, the row cleared and a left press
// walks nowhere. The large map scales the picture to 295 x 195.
TEST_F(MiniMapDrawingTest, TheMapTakesTheMouseFromTheRowUnderItsTitle) {
  player.X = 0, player.Y = 0;  // the small view's top left corner
  std::vector<std::pair<int, int>> walks;
  map->WalkTo = [&](int32_t X, int32_t Y) { walks.emplace_back(X, Y); };
  const struct {
    int size, x, y;
    int hoverX, hoverY;
    bool walks;
  } cases[] = {
      {1, kW - 125 + 48, 26, 5, 0, false}, {1, kW - 125 + 48, 27, 32, 0, true}, {1, kW - 125 + 48, 37, 32, 10, true},
      {2, kW - 205 + 59, 26, 5, 0, false}, {2, kW - 205 + 59, 66, 80, 80, true}, {2, kW - 215, 27, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    MiniMapSize = c.size;
    map->MiniMapHoverX = map->MiniMapHoverY = 5;
    walks.clear();
    map->DWMiniMapMouseMove(map->DWMiniMap.get(), 0, c.x, c.y);
    EXPECT_EQ(map->MiniMapHoverX, c.hoverX);
    EXPECT_EQ(map->MiniMapHoverY, c.hoverY);
    map->DWMiniMapMouseDown(map->DWMiniMap.get(), plat::app::mbLeft, plat::app::ssLeft, c.x, c.y);
    using Walks = std::vector<std::pair<int, int>>;
    EXPECT_EQ(walks, (c.walks ? Walks{{c.hoverX, c.hoverY}} : Walks{}));
  }
  map->WalkTo = nullptr;
  MiniMapSize = 0;
}

// Each actor near the player has its marker in the colour of its race: a
// player white (255), a hero or race 150 its name's colour, an NPC or race
// 12 the NPC colour (250), anything else 249; a group member shown as one
// (168) with the assistant's option, except a guild flag.
TEST_F(MiniMapDrawingTest, EachMarkerHasTheColourOfItsRace) {
  PlayScene = std::make_unique<TPlayScene>();
  player.X = 200, player.Y = 300;
  const struct {
    int race;
    int nameColour;
    const char* name;
    uint8_t index;
  } cases[] = {{0, 0, "甲", 255},     {1, 180, "乙", 180}, {150, 70, "丙", 70},  {12, 0, "丁", 250},
               {50, 0, "戊", 250},    {19, 0, "己", 249},  {0, 0, "队友", 168}, {150, 70, "队友二", 168},
               {103, 0, "队友三", 249}};
  GroupMembers = {"队友", "队友二", "队友三"};
  OptShowGroupMembers = true;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto a = std::make_unique<TActor>();
    a->X = 196 + static_cast<int>(i), a->Y = 296 + 2 * static_cast<int>(i % 4);
    a->Race = cases[i].race, a->NameColorIndex = cases[i].nameColour, a->Name = cases[i].name;
    PlayScene->Actors.push_back(std::move(a));
  }
  MiniMapSize = 1;
  PaintMap();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const TMiniMapPixel p = MiniMapCellToPixel(196 + static_cast<int>(i), 296 + 2 * static_cast<int>(i % 4));
    uint32_t colour = 0;
    ASSERT_TRUE(map->MiniMapMarks.At(p.X - 240, p.Y - 240, colour));
    EXPECT_EQ(colour, static_cast<uint32_t>(PaletteColor(cases[i].index, 24)));
  }
  // The colours tell the races apart.
  for (uint8_t a : {255, 250, 249, 168, 180, 70})
    for (uint8_t b : {255, 250, 249, 168, 180, 70})
      if (a != b) {
        EXPECT_NE(PaletteColor(a, 24), PaletteColor(b, 24)) << int{a} << " " << int{b};
      }
  PlayScene.reset();
  GroupMembers.clear();
  OptShowGroupMembers = false;
}

// Guild flags within ten cells each way of the player stand over the map,
// the own guild's flag apart from the others'; the tenth cell counts, the
// eleventh does not.
TEST_F(MiniMapDrawingTest, GuildFlagsToTheTenthCellShowTheOwnGuildApart) {
  PlayScene = std::make_unique<TPlayScene>();
  GuildName = "龙门";
  player.X = 200, player.Y = 300;
  auto flag = [](int X, int Y, const std::string& Name) {
    auto a = std::make_unique<TActor>();
    a->X = X, a->Y = Y, a->Race = 103, a->Name = Name;
    PlayScene->Actors.push_back(std::move(a));
  };
  flag(210, 300, "龙门");  // own, the tenth cell right
  flag(190, 300, "虎门");  // the tenth left
  flag(200, 310, "虎门");  // the tenth down
  flag(211, 300, "龙门");  // the eleventh: out
  flag(200, 289, "虎门");
  MiniMapSize = 1;
  ASSERT_FALSE(map->MiniMapBlink);
  const auto all = PaintMap();
  EXPECT_EQ(QuadsOf(all, LibraryId::ui, 792).size(), 1u);
  EXPECT_EQ(QuadsOf(all, LibraryId::ui, 790).size(), 2u);
  PlayScene.reset();
  GuildName.clear();
}

}  // namespace
