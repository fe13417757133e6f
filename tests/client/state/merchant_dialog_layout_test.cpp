/*
 * Checks the layout step without drawing: LayoutMerchantDialog turns a text and its input state
 * into draw operations, links, item boxes, hints and task items. FixedMetrics stands in for fonts,
 * picture libraries and bags with simple numbers, so the coordinates can be worked out by hand.
 * The pen starts at 20,18 and lines are 16 apart. Expected positions count a Chinese character as
 * two bytes, 12 pixels in the main font, so the string literals must be in such an encoding. The
 * last tests cover escape codes and the counters behind animations and colour lists.
 */
#include "client/state/merchant_dialog_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "client/state/palette.h"
#include "platform/clock/clock.h"

namespace {

// Every byte is 6 pixels wide in the main font, 7 in a set font; a set
// font's text is its size + 3 high.
class FixedMetrics : public DialogMetrics {
 public:
  // Keyed by library and index; a value holds width, height and the picture's own x and y offsets.
  std::map<std::pair<std::string, int32_t>, DialogPicture> pictures;
  std::map<std::string, int32_t> bag, heroBag;

  int32_t TextWidth(const std::string& text) override { return 6 * static_cast<int32_t>(text.size()); }
  void FontTextExtent(const std::string& text, int32_t size, bool, int32_t& w, int32_t& h) override {
    w = 7 * static_cast<int32_t>(text.size());
    h = size + 3;
  }
  bool LibraryExists(const std::string& library) override {
    // A library exists once one picture is registered under its name, so tests fill the map before
    // they lay out a text that uses it.
    for (const auto& [key, pic] : pictures)
      if (key.first == library) return true;
    return false;
  }
  bool Picture(const std::string& library, int32_t index, DialogPicture& out) override {
    const auto it = pictures.find({library, index});
    if (it == pictures.end()) return false;
    out = it->second;
    return true;
  }
  int32_t BagCount(const std::string& name, bool hero) override {
    const auto& m = hero ? heroBag : bag;
    const auto it = m.find(name);
    // An item that was never put in the map counts as 0.
    return it == m.end() ? 0 : it->second;
  }
};

class MerchantDialogLayoutTest : public ::testing::Test {
 protected:
  FixedMetrics metrics;
  DialogLayoutInput in;

  DialogLayout Lay(const std::string& text) {
    // The input is a member and keeps its ticks and its hovered and pressed commands between
    // calls, so a value set once affects later layouts in the same test.
    in.Text = text;
    return LayoutMerchantDialog(in, metrics);
  }
};

uint32_t Pal(int n) { return static_cast<uint32_t>(PaletteColor(static_cast<uint8_t>(n), 8)); }

// The text ops of a layout as "text@x,y" strings.
std::vector<std::string> Texts(const DialogLayout& l) {
  // Pictures are left out, and the texts stay in drawing order.
  std::vector<std::string> out;
  for (const DialogDrawOp& op : l.Ops)
    if (op.kind == DialogDrawOp::Kind::Text) out.push_back(op.Text + "@" + std::to_string(op.X) + "," + std::to_string(op.Y));
  return out;
}

TEST_F(MerchantDialogLayoutTest, LinesBreakOnceForARunOfBackslashes) {
  const DialogLayout l = Lay("甲\\\\乙\\丙");
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"甲@20,18", "乙@20,34", "丙@20,50"}));
  for (const DialogDrawOp& op : l.Ops) {
    EXPECT_EQ(op.Color, 0xFFFFFFu);
    EXPECT_EQ(op.Font, DialogFont::Glyph);
  }
}

TEST_F(MerchantDialogLayoutTest, PlainLinkDrawsUnderlinedAndAddsItsClickArea) {
  in.Text = "你好<购买/@buy>ab";
  DialogLayout l = LayoutMerchantDialog(in, metrics);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"你好@20,18", "购买@44,18", "ab@68,18"}));
  const DialogDrawOp& link = l.Ops[1];
  EXPECT_EQ(link.Font, DialogFont::Gdi);
  EXPECT_TRUE(link.Underline);
  EXPECT_EQ(link.Color, 0x00FFFFu);
  ASSERT_EQ(l.Links.size(), 1u);
  EXPECT_EQ(l.Links[0].Command, "@buy");
  // The width is the main font's, 4 bytes * 6 = 24, although the link is drawn in a set font that
  // would measure 28.
  EXPECT_EQ(std::make_tuple(l.Links[0].Left, l.Links[0].Top, l.Links[0].Right, l.Links[0].Bottom),
            std::make_tuple(44, 18, 68, 32));

  // Clicks on the area's edges find the command; outside it nothing.
  ASSERT_NE(ClickPointAt(l.Links, 68, 32), nullptr);
  EXPECT_EQ(ClickPointAt(l.Links, 44, 18)->Command, "@buy");
  EXPECT_EQ(ClickPointAt(l.Links, 69, 20), nullptr);

  in.DownCmd = "@buy";
  l = LayoutMerchantDialog(in, metrics);
  EXPECT_EQ(l.Ops[1].Color, 0x0000FFu);
}

TEST_F(MerchantDialogLayoutTest, ColoursOfTagsAndElements) {
  in.ColorTick = 4;
  const struct {
    const char* text;
    const char* drawn;
    uint32_t color;
  } cases[] = {
      {"<红字/FCOLOR=249>", "红字", Pal(249)},
      {"{红字/FCOLOR=249}", "红字", Pal(249)},
      {"<字/SCOLOR=505>", "字", Pal(505 % 256)},
      {"<字/FCOLOR=abc>", "字", Pal(255)},
      {"<#60a#62/FCOLOR=5>", "<a>", Pal(5)},
      {"{#60a#62/FCOLOR=5}", "<a>", Pal(5)},
      {"<字/AUTOCOLOR=1,2,3>", "字", Pal(2)},  // entry 4 mod 3
      {"{字/AUTOCOLOR=7}", "字", Pal(7)},
      {"<字/AUTOCOLOR=>", "字", 0xFFFFFF},     // an empty list draws white
      {"{字/AUTOCOLOR=}", "字", 0xFFFFFF},
      {"{字}", "字", 0xFFFFFF},
  };
  // 505 wraps at 256 to 249, and a number that can't be read gives 255. The #60 and #62 codes turn
  // into angle brackets only after the tag is split, or they would end it early.
  for (const auto& c : cases) {
    const DialogLayout l = Lay(c.text);
    ASSERT_EQ(l.Ops.size(), 1u) << c.text;
    EXPECT_EQ(l.Ops[0].Text, c.drawn) << c.text;
    EXPECT_EQ(l.Ops[0].Color, c.color) << c.text;
    EXPECT_EQ(l.Ops[0].Font, DialogFont::Glyph) << c.text;
    EXPECT_TRUE(l.Links.empty());
  }
}

// Only "AUTOCOLOR=" with its list is a colour style; any other command
// that merely starts with the word is a link like any other.
TEST_F(MerchantDialogLayoutTest, AutocolorWithoutListIsALink) {
  for (const char* command : {"AUTOCOLOR", "AUTOCOLORX=1", "autocolor;go"}) {
    const DialogLayout l = Lay(std::string("<去/") + command + ">");
    ASSERT_EQ(l.Ops.size(), 1u) << command;
    EXPECT_TRUE(l.Ops[0].Underline) << command;
    EXPECT_EQ(l.Ops[0].Color, 0x00FFFFu) << command;
    ASSERT_EQ(l.Links.size(), 1u) << command;
    // One pixel inside the link's top left corner at 20,18.
    const TClickPoint* hit = ClickPointAt(l.Links, 21, 19);
    ASSERT_NE(hit, nullptr) << command;
    EXPECT_EQ(hit->Command, command);
  }
}

TEST_F(MerchantDialogLayoutTest, TagsThatDropOrHide) {
  // The tag throws away what stands before it on the line and puts the pen back at the start; the
  // closing form in lower case does the same.
  EXPECT_EQ(Texts(Lay("前面<C>后面")), (std::vector<std::string>{"后面@20,18"}));
  EXPECT_EQ(Texts(Lay("前</c>后")), (std::vector<std::string>{"后@20,18"}));
  // An empty tag only sets the flag and takes no width, so the next text follows at 20 + 12 = 32.
  DialogLayout l = Lay("前<>后");
  EXPECT_TRUE(l.HideGoodsWindows);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"前@20,18", "后@32,18"}));
  // A tag without a command is drawn red and underlined, and the pen moves past its 24 pixels.
  l = Lay("<红线>x");
  ASSERT_EQ(l.Ops.size(), 2u);
  EXPECT_EQ(l.Ops[0].Color, 0x0000FFu);
  EXPECT_TRUE(l.Ops[0].Underline);
  EXPECT_EQ(l.Ops[1].X, 44);
  // Without a closing bracket the "<" is ordinary text.
  EXPECT_FALSE(Lay("a<b").HideGoodsWindows);
  EXPECT_EQ(Texts(Lay("a<b")), (std::vector<std::string>{"a<b@20,18"}));
}

TEST_F(MerchantDialogLayoutTest, ItemBoxesAndBagCounts) {
  metrics.bag["金创药"] = 12;
  metrics.heroBag["金创药"] = 3;
  // Box 7 is dropped because the boxes run from 0 to 6. The second element shows that case and the
  // spaces around its separators don't matter.
  DialogLayout l = Lay("{DlgSpot=7;Cx=1}{dlgspot=2 ; Cx=10; Cy=20; Cl=Prguse; Cp=5; Cs=放入; Cr=250; Ct=提示}"
                       "有{BagW=金创药/FCOLOR=70}个{BagH=金创药}");
  ASSERT_EQ(l.Spots.size(), 1u);
  const TMerchantDlgSpot& s = l.Spots[0];
  EXPECT_EQ(s.Box, 2);
  EXPECT_EQ(std::make_tuple(s.X, s.Y, s.Picture, s.Color), std::make_tuple(10, 20, 5, 250));
  EXPECT_EQ(s.Library, "Prguse");
  EXPECT_EQ(s.Caption, "放入");
  EXPECT_EQ(s.Hint, "提示");
  // A count is laid out as its digits: "12" is 12 pixels wide and pushes the next text from 32 to
  // 44. BagH reads the hero's bag.
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"有@20,18", "12@32,18", "个@44,18", "3@56,18"}));
  EXPECT_EQ(l.Ops[1].Color, Pal(70));
}

TEST_F(MerchantDialogLayoutTest, PicturesAnimationsAndGauges) {
  metrics.pictures[{"ui", 1}] = {100, 10, 0, 0};
  metrics.pictures[{"ui", 2}] = {80, 10, 0, 0};
  for (int i = 10; i < 14; ++i) metrics.pictures[{"fx", i}] = {30, 30, -3, -4};
  in.AnimTick = 6;

  // With IsT given, IsW is the full amount of a gauge: the fill is cut to 80 * 50 / 100 = 40. A
  // ClipWidth of -1 leaves the base picture whole.
  DialogLayout l = Lay("<{Ll=ui;Is=1;IsP=2;IsW=100;IsT=50}>");
  ASSERT_EQ(l.Ops.size(), 2u);
  EXPECT_EQ(l.Ops[0].Index, 1);
  EXPECT_EQ(l.Ops[0].ClipWidth, -1);
  EXPECT_EQ(l.Ops[1].Index, 2);
  EXPECT_EQ(l.Ops[1].ClipWidth, 40);  // the left half of the fill

  l = Lay("<{Ll=ui;Is=1;IsP=2;IsW=3;IsT=1}>");
  EXPECT_EQ(l.Ops[1].ClipWidth, 27);  // 26.67 rounded

  // Without IsT, IsP is the number of frames and IsW chooses the blend. The picture's offsets of
  // -3,-4 move it from 20,18 to 17,14, but the pen still advances by the full width of 30.
  l = Lay("<{Ll=fx;Is=10;IsP=4;IsW=5}>a");
  ASSERT_EQ(l.Ops.size(), 2u);
  EXPECT_EQ(l.Ops[0].Index, 12);  // 10 + 6 mod 4
  EXPECT_EQ(l.Ops[0].Blend, DialogBlend::Additive);
  EXPECT_EQ(std::make_pair(l.Ops[0].X, l.Ops[0].Y), std::make_pair(17, 14));
  EXPECT_EQ(l.Ops[1].X, 50);  // the pen moved past the picture

  // The caption measures 14 by 12 in the set font and is centred on the 30 by 30 picture, which
  // puts it at 13,15.
  l = Lay("<{Ll=fx;Is=11;IsW=4;IsX=5;IsY=6;FtH=字;FtC=9}>a");
  ASSERT_EQ(l.Ops.size(), 3u);
  EXPECT_EQ(l.Ops[0].Blend, DialogBlend::HalfTransparent);
  EXPECT_EQ(std::make_pair(l.Ops[0].X, l.Ops[0].Y), std::make_pair(5, 6));  // no offsets: not animated
  EXPECT_EQ(l.Ops[1].Text, "字");
  EXPECT_EQ(std::make_pair(l.Ops[1].X, l.Ops[1].Y), std::make_pair(5 + (30 - 14) / 2, 6 + (30 - 12) / 2));
  EXPECT_EQ(l.Ops[1].Color, Pal(9));
  EXPECT_TRUE(l.Ops[1].Bold);
  EXPECT_TRUE(l.Ops[1].Underline);
  EXPECT_EQ(l.Ops[2].X, 20);  // placed pictures leave the pen alone

  // FtX counts from the pen, 20 + 4. FtU=2 replaces the default underline with a strike-out, and
  // FtB=0 turns off the default bold.
  l = Lay("<{FtH=标题;FtX=4;FtS=12;FtU=2;FtB=0}>a");
  ASSERT_EQ(l.Ops.size(), 2u);
  EXPECT_EQ(std::make_tuple(l.Ops[0].X, l.Ops[0].Font, l.Ops[0].FontSize), std::make_tuple(24, DialogFont::Gdi, 12));
  EXPECT_TRUE(l.Ops[0].StrikeOut);
  EXPECT_FALSE(l.Ops[0].Underline);
  EXPECT_FALSE(l.Ops[0].Bold);
  EXPECT_EQ(l.Ops[0].Color, 0x00FFFFu);
  EXPECT_EQ(l.Ops[1].X, 20);  // a font-set text without picture does not move the pen
}

TEST_F(MerchantDialogLayoutTest, PictureLinksHintsAndTaskItems) {
  metrics.pictures[{"btn", 1}] = {40, 20, 0, 0};
  metrics.pictures[{"btn", 2}] = {40, 20, 0, 0};
  metrics.pictures[{"btn", 3}] = {40, 20, 0, 0};
  // A "|" after the command starts the hint, and further parts are joined with a backslash. On a
  // text link a name in braces becomes a task item instead.
  const std::string text = "<{Ll=btn;Is=1;IsM=2;IsD=3;FtH=去}/@go|说明|第二行>"
                           "<看看/@see|{神秘卷轴}>"
                           "<{Ll=btn;Is=1;IsX=200;IsY=100}/@far|{名字}>";
  DialogLayout l = Lay(text);
  ASSERT_EQ(l.Links.size(), 3u);
  EXPECT_EQ(std::make_tuple(l.Links[0].Left, l.Links[0].Top, l.Links[0].Right, l.Links[0].Bottom, l.Links[0].Command),
            std::make_tuple(20, 18, 60, 38, std::string("@go")));
  EXPECT_EQ(std::make_tuple(l.Links[1].Left, l.Links[1].Right, l.Links[1].Command),
            std::make_tuple(60, 84, std::string("@see")));
  EXPECT_EQ(std::make_tuple(l.Links[2].Left, l.Links[2].Top, l.Links[2].Right, l.Links[2].Bottom),
            std::make_tuple(200, 100, 240, 120));
  EXPECT_EQ(l.Ops[0].Index, 1);
  EXPECT_EQ(l.Ops[1].Color, 0x00FFFFu);

  ASSERT_EQ(l.HoverHints.size(), 2u);
  EXPECT_EQ(l.HoverHints[0].Command, "@go");
  EXPECT_EQ(l.HoverHints[0].Text, "说明\\第二行");
  // A hint stands 5 pixels right of the link's right edge and 5 below its top: 60 + 5 and 18 + 5.
  // The task item below follows the same rule from 84.
  EXPECT_EQ(std::make_pair(l.HoverHints[0].X, l.HoverHints[0].Y), std::make_pair(65, 23));
  // A picture link without a hover picture shows its tail as text.
  EXPECT_EQ(l.HoverHints[1].Text, "{名字}");
  ASSERT_EQ(l.TaskItems.size(), 1u);
  EXPECT_EQ(l.TaskItems[0].Name, "神秘卷轴");
  EXPECT_EQ(std::make_pair(l.TaskItems[0].X, l.TaskItems[0].Y), std::make_pair(89, 23));

  in.HoverCmd = "@go";
  l = Lay(text);
  EXPECT_EQ(l.Ops[0].Index, 2);
  // HoverCmd is still "@go" here, so picture 3 proves that pressed wins over hovered.
  in.DownCmd = "@go";
  l = Lay(text);
  EXPECT_EQ(l.Ops[0].Index, 3);
  EXPECT_EQ(l.Ops[1].Color, 0x0000FFu);

  // "@@" commands keep their "|".
  l = Lay("<输入/@@input|abc>");
  EXPECT_EQ(l.Links[0].Command, "@@input|abc");
  EXPECT_TRUE(l.HoverHints.empty());
}

TEST(MerchantDialogText, Unescape) {
  // A code is "#" and the two-digit decimal ASCII number of the character.
  EXPECT_EQ(UnescapeDialogText("a#47b#92c#61d#60e#62f"), "a/b\\c=d<e>f");
  // The first "#" is followed by another, so it stays. "#60" becomes "<", the next "60" is plain
  // text, and "#4" is too short to be a code.
  EXPECT_EQ(UnescapeDialogText("##6060#4"), "#<60#4");
}

TEST(MerchantDialogText, CountersStepByTheClock) {
  plat::clock::ManualClock clock(100000);
  // This first step ties the counters to the manual clock, so the times below are measured from
  // 100000 whatever ran before.
  StepDialogCounters();
  const uint8_t anim = DialogAnimTick, color = DialogColorTick;
  // Exactly 150 ms is not enough; the animation steps only once more than 150 have passed.
  clock.Advance(150);
  StepDialogCounters();
  EXPECT_EQ(DialogAnimTick, anim);
  clock.Advance(1);
  StepDialogCounters();
  // The cast lets the expected value wrap from 255 to 0 as the byte counter does.
  EXPECT_EQ(DialogAnimTick, uint8_t(anim + 1));
  EXPECT_EQ(DialogColorTick, color);
  // That makes 601 ms since the first step, and the colour counter, unmoved at 151, now steps.
  clock.Advance(450);
  StepDialogCounters();
  EXPECT_EQ(DialogColorTick, uint8_t(color + 1));
}

}  // namespace
