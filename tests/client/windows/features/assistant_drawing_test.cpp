#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/image_font.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/palette.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/features/assistant_window.h"
#include "client/windows/frm_dlg.h"
#include "platform/font/font.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/features/quiet_assistant_host.h"
#include "tests/client/windows/glyph_font.h"

// What the assistant window draws where on the recording canvas (game screen
// 800 x 600): the headings and label buttons' styles, the scroll tracks and
// lines of its list tabs, the hot-key tab's "Tab" and the drop-down fills.
namespace {

class AssistantDrawingTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    WriteSparseLibrary("Prguse2_16", 740, {{291, {16, 20}}, {735, {466, 420}}, {608, {48, 22}}, {609, {48, 22}}});
    OpenAll();
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    win = &form->AddFamily(std::make_unique<TAssistantWindow>(*form, host));
    win->ApplyLayout();
    win->SetVisible(true);
    X = win->DWNewVyrAssistant->GLeft, Y = win->DWNewVyrAssistant->GTop;
  }
  void TearDown() override {
    MagicList.clear();
    ResetAssistantOptions();
    form.reset();
    BarTest::TearDown();
  }
  // The window's own paint on tab Tab: its quads.
  std::vector<DrawnQuad> PaintTab(int Tab) {
    win->TabClick(win->Tabs[static_cast<std::size_t>(Tab)]);
    TImageFont::Instance().TextCache.clear();
    Quads();
    win->PaintWindow(win->DWNewVyrAssistant.get(), Screen());
    gfx_->engine->FlushBatch(false);
    return Quads();
  }
  // The style of the cached GDI picture of Text; -1 when none was drawn.
  static int StyleOf(const std::string& Text) {
    for (const TFontText& t : TImageFont::Instance().TextCache)
      if (t.Text == Text) return t.FontStyle;
    return -1;
  }
  // The solid fills (triangle fans) of one colour ($00BBGGRR) drawn since the
  // last call, as left, top, width, height.
  std::vector<std::vector<float>> Fills(uint32_t Color) {
    gfx_->engine->FlushBatch(false);
    const uint32_t argb = 0xFF000000u | ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
    std::vector<std::vector<float>> out;
    for (const plat::gfx::RecordedDraw& d : gfx_->Draws())
      if (d.type == plat::gfx::Primitive::TriangleFan && d.vertices.size() == 4 && d.vertices[0].color == argb)
        out.push_back({d.vertices[0].x, d.vertices[0].y, d.vertices[2].x - d.vertices[0].x,
                       d.vertices[2].y - d.vertices[0].y});
    Quads();
    return out;
  }

  TDWinManager manager{"none.uic"};
  QuietAssistantHost host;
  std::unique_ptr<TFrmDlg> form;
  TAssistantWindow* win = nullptr;
  float X = 0, Y = 0;
};

TEST_F(AssistantDrawingTest, TheCaptionAndTheBoldHeadingsOfEachTab) {
  EXPECT_EQ(win->DWNewVyrAssistant->Caption, "澜舟内挂");
  const struct {
    int tab;
    const char* heading;
  } cases[] = {{0, "显示设置"}, {1, "物品名称"}, {2, "特殊药品(英雄)"}, {3, "自动练功"}, {4, "自定义快捷键"}};
  for (const auto& c : cases) {
    PaintTab(c.tab);
    ASSERT_NE(StyleOf(c.heading), -1) << c.heading;
    EXPECT_TRUE(StyleOf(c.heading) & plat::font::kBold) << c.heading;
  }
  EXPECT_EQ(TImageFont::Instance().CanvasFont.Style, 0);
}

TEST_F(AssistantDrawingTest, ListTabsDrawTheirScrollTrackStretched) {
  struct Case {
    int tab;
    float x, y, w, h;
  };
  for (const Case& c : {Case{1, 436, 38, 16, 234}, Case{5, 436, 38, 16, 234}, Case{6, 436, 38, 16, 234},
                        Case{4, 371, 84, 16, 155}}) {
    const auto track = QuadsOf(PaintTab(c.tab), LibraryId::Prguse2_16, 291);
    ASSERT_EQ(track.size(), 1u) << c.tab;
    EXPECT_EQ(track[0].x, X + c.x) << c.tab;
    EXPECT_EQ(track[0].y, Y + c.y) << c.tab;
    EXPECT_EQ(track[0].w, c.w) << c.tab;
    EXPECT_EQ(track[0].h, c.h) << c.tab;
  }
  // The rows of tab 1 draw no track of their own.
  win->TabClick(win->Tabs[1]);
  Quads();
  win->PaintItemRows(win->DNewVyrItemStr, Screen());
  EXPECT_TRUE(QuadsOf(Quads(), LibraryId::Prguse2_16, 291).empty());
}

TEST_F(AssistantDrawingTest, TheHotKeyTabDrawsItsThreeLines) {
  win->TabClick(win->Tabs[4]);
  Quads();
  win->PaintWindow(win->DWNewVyrAssistant.get(), Screen());
  const auto lines = Fills(0x53424A);
  EXPECT_EQ(lines, (std::vector<std::vector<float>>{
                       {X + 26, Y + 82, 364, 1}, {X + 371, Y + 84, 15, 1}, {X + 371, Y + 238, 15, 1}}));
}

// "Tab" stands at x 162 while the list's top is 0..3, else at 155 like the
// other fixed keys.
TEST(AssistantFixedKeys, TheTabKeyMovesLeftOnceTheListScrollsPastRow3) {
  for (int32_t top = 0; top <= 5; ++top) {
    EXPECT_EQ(FixedKeyTextX("Tab", top), top <= 3 ? 162 : 155) << top;
    EXPECT_EQ(FixedKeyTextX("Ctrl+W", top), 155) << top;
  }
}

TEST_F(AssistantDrawingTest, LabelButtonsAreUnderlined) {
  win->TabClick(win->Tabs[1]);
  for (const char* name : {"DNewVyrItemNamedata", "DNewVyrItemNamedata1", "DNewVyrItemNamedata4"}) {
    TDControl* b = win->ButtonByName(name);
    ASSERT_NE(b, nullptr) << name;
    TImageFont::Instance().TextCache.clear();
    win->PaintLabelButton(b, Screen());
    ASSERT_NE(StyleOf(b->Hint), -1) << name;
    EXPECT_TRUE(StyleOf(b->Hint) & plat::font::kUnderline) << name;
  }
  EXPECT_EQ(TImageFont::Instance().CanvasFont.Style, 0);
}

TEST_F(AssistantDrawingTest, DropDownFillsStandWhereTheirListsSayAPixelApart) {
  MagicList.clear();
  for (int i = 0; i < 3; ++i) {
    MagicList.push_back(std::make_unique<TSkillEntry>());
    MagicList.back()->MagicName.Assign("技能" + std::to_string(i));
  }
  ReturnScrollKind = 2;
  win->AutoMagicIndex = 2;
  struct Case {
    TDButton* list;
    std::vector<std::vector<float>> white, chosen;  // relative to the list
  };
  const Case cases[] = {
      {win->DBtnVyrRandomNameStr, {{0, -6, 85, 130}}, {{0, 13, 86, 21}}},
      {win->DAutoMagicStr, {{0, -5, 110, 57}}, {{0, 13, 110, 21}}},
      {win->DNewVyrItemNameStr, {{0, -5, 80, 129}}, {}},
  };
  for (const Case& c : cases) {
    const float lx = static_cast<float>(c.list->ParentToScreenX(c.list->GLeft));
    const float ly = static_cast<float>(c.list->ParentToScreenY(c.list->GTop));
    Quads();
    win->PaintDropList(c.list, Screen());
    auto at = [&](std::vector<std::vector<float>> v) {
      for (auto& r : v) r[0] += lx, r[1] += ly;
      return v;
    };
    const uint32_t chosen = static_cast<uint32_t>(PaletteColor(234, 24));
    EXPECT_EQ(Fills(0xFFFFFF), at(c.white)) << c.list->Name;
    win->PaintDropList(c.list, Screen());
    EXPECT_EQ(Fills(chosen), at(c.chosen)) << c.list->Name;
  }
}

class AssistantKeyTextTest : public WithGlyphFont<AssistantDrawingTest> {
 protected:
  // The left edges of the glyphs of Ch drawn on the hot-key tab's row Row
  // with the list's top at Top.
  std::vector<float> GlyphsOnRow(int Top, int Row, char16_t Ch) {
    win->TabClick(win->Tabs[4]);
    win->HotKeyListTop = Top;
    Quads();
    win->PaintWindow(win->DWNewVyrAssistant.get(), Screen());
    gfx_->engine->FlushBatch(false);
    std::vector<float> xs;
    for (const DrawnQuad& q : Glyphs(Quads()))
      if (q.y == Y + 90 + 22 * Row && q.srcLeft == AtlasLeft(Ch)) xs.push_back(q.x);
    return xs;
  }
};

// The drawn "Tab" (the seventh key) at both ends of the tops that move it.
TEST_F(AssistantKeyTextTest, TheDrawnTabKeyStandsAt162UntilTheListScrollsPastRow3) {
  const struct {
    int top;
    float x;
  } cases[] = {{0, 162}, {3, 162}, {4, 155}, {5, 155}};
  for (const auto& c : cases) {
    EXPECT_EQ(GlyphsOnRow(c.top, 6 - c.top, u'T'), std::vector<float>{X + c.x}) << c.top;
    if (c.top <= 1) {
      EXPECT_EQ(GlyphsOnRow(c.top, 1 - c.top, u'C'), std::vector<float>{X + 155}) << c.top;
    }
  }
}

}  // namespace
