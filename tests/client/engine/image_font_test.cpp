/*
 * Checks the text and label caches of TImageFont and its text measuring. Entries go in through one
 * helper, then lookups are compared by texture pointer and purges by what is left in each list. A
 * manual clock supplies the time, so idle ages and the gap between purge passes are exact to the
 * millisecond.
 */
#include <gtest/gtest.h>

#include "client/engine/dx_texture.h"
#include "client/engine/image_font.h"
#include "platform/clock/clock.h"

namespace {

void Add(TImageFont& f, std::vector<TFontText>& cache, const std::string& s, int text, int outline, bool outlined) {
  f.AddText(cache, std::make_unique<TDXTexture>(nullptr), s, text, outline, outlined);
}

}  // namespace

TEST(ImageFont, LookupsMatchTextColoursFontAndOutline) {
  plat::clock::ManualClock clock(5000);
  TImageFont f;
  Add(f, f.TextCache, "abc", 0x050505, 0, false);
  Add(f, f.TextCache, "abc", 0x0000FF, 0x050505, true);
  Add(f, f.LabelCache, "abc", 0x050505, 0x050505, false);
  TDXTexture* plain = f.TextCache[0].Texture.get();
  TDXTexture* outlined = f.TextCache[1].Texture.get();
  EXPECT_EQ(f.FindText("abc", false, 0, 0), plain);  // 0 stands for $050505
  EXPECT_EQ(f.FindText("abc", false, 0x050505, 0), plain);
  EXPECT_EQ(f.FindText("ABC", false, 0, 0), nullptr);  // text compared exactly
  EXPECT_EQ(f.FindText("abc", true, 0x0000FF, 0x050505), outlined);
  EXPECT_EQ(f.FindText("abc", true, 0x0000FF, 0), nullptr);  // the outline's 0 is not $050505
  EXPECT_EQ(f.FindLabel("abc", 0, 0), f.LabelCache[0].Texture.get());

  // A new font name alone still finds the entry; a different size or style does not.
  f.CanvasFont.Name = "宋体";
  EXPECT_EQ(f.FindText("abc", false, 0, 0), plain);
  f.CanvasFont.Size = 12;
  EXPECT_EQ(f.FindText("abc", false, 0, 0), nullptr);
  // Back to the size the entry was added with, so that only the style differs in the next lookup.
  f.CanvasFont.Size = 9;
  f.CanvasFont.Style = plat::font::kBold;
  EXPECT_EQ(f.FindText("abc", false, 0, 0), nullptr);
}

TEST(ImageFont, PurgeFreesEntriesUnusedForOverTwoMinutes) {
  plat::clock::ManualClock clock(1000);
  TImageFont f;
  Add(f, f.TextCache, "old", 1, 0, false);
  clock.Advance(1);
  Add(f, f.TextCache, "kept", 1, 0, false);
  Add(f, f.LabelCache, "label", 1, 1, false);
  // "old" was added at 1000 and is now idle for 120001 ms, one more than the limit allows.
  clock.Set(1000 + 120001);
  f.Purge();
  ASSERT_EQ(f.TextCache.size(), 1u);
  EXPECT_EQ(f.TextCache[0].Text, "kept");  // 120000 ms: stays
  EXPECT_EQ(f.LabelCache.size(), 1u);
  // A find refreshes the entry; purges run at most every 10 s per list.
  clock.Advance(1);
  EXPECT_TRUE(f.FindText("kept", false, 1, 0));
  Add(f, f.TextCache, "new", 1, 0, false);
  // Makes "new" long overdue, so only the gap between passes can keep it. At 131001 the last pass
  // is exactly 10000 ms old and nothing is freed; one millisecond later "new" goes, while "kept"
  // stays because the find at 121002 renewed it.
  f.TextCache[1].LastUse = 0;
  clock.Set(1000 + 120001 + 10000);
  f.PurgeTextCache();
  EXPECT_EQ(f.TextCache.size(), 2u);
  clock.Advance(1);
  f.PurgeTextCache();
  ASSERT_EQ(f.TextCache.size(), 1u);
  EXPECT_EQ(f.TextCache[0].Text, "kept");
}

TEST(ImageFont, APurgePassFreesAtMost500FromTheNewestEnd) {
  plat::clock::ManualClock clock(0);
  TImageFont f;
  for (int i = 0; i < 502; ++i) Add(f, f.LabelCache, std::to_string(i), 1, 1, false);
  // All 502 entries are overdue, yet the pass removes only indexes 501 down to 2, leaving "0" and
  // "1" for the next one.
  clock.Set(200000);
  f.PurgeLabelCache();
  ASSERT_EQ(f.LabelCache.size(), 2u);
  EXPECT_EQ(f.LabelCache[1].Text, "1");
  clock.Advance(10001);
  f.PurgeLabelCache();
  EXPECT_TRUE(f.LabelCache.empty());
}

TEST(ImageFont, MeasuresWithTheCanvasFont) {
  TImageFont f;
  f.CanvasFont = TFontSpec{};
  EXPECT_EQ(f.TextWidth("中文ab"), 12 * 2 + 6 * 2);
  EXPECT_EQ(f.TextHeight(""), f.TextHeight("中"));
  // Bold adds one pixel to each character, wide or narrow: 40 instead of 36.
  f.CanvasFont.Style = plat::font::kBold;
  EXPECT_EQ(f.TextWidth("中文ab"), 13 * 2 + 7 * 2);
  f.CanvasFont.Style = 0;  // back: the plain font again
  EXPECT_EQ(f.TextWidth("中文ab"), 12 * 2 + 6 * 2);
  EXPECT_EQ(SystemToWide("中a"), u"中a");
  EXPECT_EQ(WideToSystem(u"中a"), "中a");
}
