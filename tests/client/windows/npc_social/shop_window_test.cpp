/*
 * Feeds the shop window encoded entry lists, calls its click and paint handlers directly, and
 * compares its public fields, the request strings kept by a recording double and the texts of the
 * message boxes. An entry is selected by a click, and the tests that read the form's ShopSelected
 * values afterwards paint once in between. The first fixture answers boxes from a script or a
 * per-pass callback; the second puts the shop alone on a form and reads the drawn texts back from
 * the glyphs. Most offsets used to build an entry are checked field by field in one test, so a
 * change of layout must be made in both places.
 */
#include <algorithm>
#include <cstring>

#include "client/state/client_globals.h"
#include "shared/message_codec.h"
#include "tests/client/windows/bar_fixture.h"
#include "tests/client/windows/glyph_font.h"
#include "tests/client/windows/npc_social/trade_fixture.h"

namespace {

// An encoded shop entry.
std::string Entry(const std::string& Name, int32_t Price, const std::string& Description = "", int32_t AltKind = 0) {
  TShopItem e;
  e.Bytes[0] = static_cast<uint8_t>(Name.size());
  std::memcpy(e.Bytes.data() + 1, Name.data(), Name.size());
  // Only the low two bytes of AltKind are copied, which hold its value on a little-endian machine;
  // the price takes the four bytes right behind them.
  std::memcpy(e.Bytes.data() + 80, &AltKind, 2);
  std::memcpy(e.Bytes.data() + 82, &Price, 4);
  std::memcpy(e.Bytes.data() + 153, Description.data(), Description.size());
  // The slash closes an entry, so a list is made by joining results: Entry(a) + Entry(b) is a page
  // of two.
  return EncodeBuffer(e.Bytes.data(), static_cast<int32_t>(e.Bytes.size())) + "/";
}

class ShopWindowTest : public TradeTest {};

TEST_F(ShopWindowTest, TheBarButtonOpensTheFirstTabAndATabClearsTheSelection) {
  shop().ToggleShopWindow();
  EXPECT_TRUE(shop().DShop->Visible);
  // The recorded text gives the page first and the tab second: opening asks for page 0 of tab 0,
  // and the click on Tabs[3] below gives "page 0 3".
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"page 0 0"}));
  // The chosen tab's picture is 299 plus its index, so tab 3 gets 302 below, while the tab left
  // behind goes to -1.
  EXPECT_EQ(shop().Tabs[0]->ImageIndex, 299);
  shop().ShopPageReceived(3, Entry("金疮药", 199) + Entry("太阳水", 1000));
  ASSERT_EQ(shop().ShopList.size(), 2u);
  EXPECT_EQ(shop().ShopList[0].Name(), "金疮药");
  // Integer division drops the remainder: 199 / 100 is 1.
  EXPECT_EQ(shop().ShopList[0].Price() / 100, 1);
  shop().DShopImg1Click(shop().DShopImg[1]);
  shop().DShopDirectPaint(nullptr);
  EXPECT_EQ(shop().ShopSelected, 1);
  shop().DShopDecorateClick(shop().Tabs[3]);
  // Stops the test here if nothing was sent, because back() on an empty vector is undefined.
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(shop().ShopSelected, -1);
  EXPECT_TRUE(shop().ShopList.empty());
  EXPECT_EQ(shop().Tabs[0]->ImageIndex, -1);
  EXPECT_EQ(shop().Tabs[3]->ImageIndex, 302);
  EXPECT_EQ(requests.sent.back(), "page 0 3");
  shop().ToggleShopWindow();
  EXPECT_FALSE(shop().DShop->Visible);
}

// With two pages only indexes 0 and 1 exist. Of the four presses, the first (back from page 0) and
// the third (on from page 1) must send nothing, which leaves the tab click's request and two page
// changes. One handler serves both buttons and tells them apart by the sender.
TEST_F(ShopWindowTest, PagingStopsAtTheFirstAndLastPage) {
  shop().DShopDecorateClick(shop().Tabs[1]);
  shop().ShopPageReceived(2, Entry("a", 100));
  shop().DShopNextClick(shop().DShopPrev);
  shop().DShopNextClick(shop().DShopNext);
  shop().DShopNextClick(shop().DShopNext);
  shop().DShopNextClick(shop().DShopPrev);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"page 0 1", "page 1 1", "page 0 1"}));
}

TEST_F(ShopWindowTest, ASpecialOfferTakesTheHighlightFromThePage) {
  shop().ShopPageReceived(1, Entry("a", 100));
  shop().ShopSpecialsReceived(Entry("b", 200) + Entry("c", 300));
  shop().DShopImg1Click(shop().DShopImg[0]);
  shop().DShopSpeciallyImg1Click(shop().DShopSpeciallyImg[1]);
  // Page and special offers keep an index each, with -1 for none; choosing in one list resets the
  // other, so a single entry is highlighted.
  EXPECT_EQ(shop().ShopSelected, -1);
  EXPECT_EQ(shop().ShopSpecialSelected, 1);
  shop().DShopDirectPaint(nullptr);
  EXPECT_EQ(form->ShopSelectedName, "c");
  // And back: an entry of the page takes it from the special offer.
  shop().DShopImg1Click(shop().DShopImg[0]);
  EXPECT_EQ(shop().ShopSelected, 0);
  EXPECT_EQ(shop().ShopSpecialSelected, -1);
  shop().DShopDirectPaint(nullptr);
  EXPECT_EQ(form->ShopSelectedName, "a");
}

// Each field of an entry is read at its own place, with filler bytes on
// both sides of it, and the selected entry's values reach the purchase box.
TEST_F(ShopWindowTest, EachFieldOfAnEntryIsReadAtItsOwnPlace) {
  TShopItem e;
  // With filler in place of zeros, a read that starts at the wrong offset or takes too many bytes
  // gives a wrong value instead of passing by luck.
  e.Bytes.fill(0x5A);
  auto shortText = [&](std::size_t At, const std::string& Text) {
    e.Bytes[At] = static_cast<uint8_t>(Text.size());
    std::memcpy(e.Bytes.data() + At + 1, Text.data(), Text.size());
  };
  // The type of the argument sets how many bytes are written, so the casts below matter: uint16_t
  // fills two bytes, int32_t four. memcpy also copes with the odd offset 87.
  auto put = [&](std::size_t At, auto Value) { std::memcpy(e.Bytes.data() + At, &Value, sizeof Value); };
  shortText(0, "金疮药");
  put(24, uint16_t{1234});
  put(80, uint16_t{2});
  put(82, int32_t{12300});
  put(87, int32_t{456});
  const std::string description = "甲|乙";
  // The description has no length byte, unlike the short texts; the terminator copied by the + 1
  // is what ends it before the filler.
  std::memcpy(e.Bytes.data() + 153, description.c_str(), description.size() + 1);
  // The animation range is stored as digits in short texts, and the accessors turn "10" and "17"
  // into numbers.
  shortText(356, "10");
  shortText(362, "17");
  shortText(368, "副标题");
  shop().ShopPageReceived(1, EncodeBuffer(e.Bytes.data(), static_cast<int32_t>(e.Bytes.size())) + "/");
  ASSERT_EQ(shop().ShopList.size(), 1u);
  const TShopItem& got = shop().ShopList[0];
  EXPECT_EQ(got.Name(), "金疮药");
  EXPECT_EQ(got.Look(), 1234);
  EXPECT_EQ(got.AltKind(), 2);
  EXPECT_EQ(got.Price(), 12300);
  EXPECT_EQ(got.AltPrice(), 456);
  EXPECT_EQ(got.Description(), description);
  EXPECT_EQ(got.AnimFirst(), 10);
  EXPECT_EQ(got.AnimLast(), 17);
  EXPECT_EQ(got.Subtitle(), "副标题");
  shop().DShopImg1Click(shop().DShopImg[0]);
  shop().DShopDirectPaint(nullptr);
  EXPECT_EQ(form->ShopSelectedName, "金疮药");
  EXPECT_EQ(form->ShopSelectedLook, 1234);
  // The form's price is the entry's divided by 100 (12300 gives 123). The point price is AltKind
  // and the extra price is AltPrice, both unchanged.
  EXPECT_EQ(form->ShopSelectedPrice, 123);
  EXPECT_EQ(form->ShopSelectedPointPrice, 2);
  EXPECT_EQ(form->ShopSelectedExtraPrice, 456);
}

TEST(ShopTextTest, DescriptionLinesSkipEmptySegments) {
  // Splitting gives 甲, an empty part, 乙 and an empty part after the last bar; just the two filled
  // ones stay. An empty text gives no line at all, not one empty line.
  EXPECT_EQ(TShopWindow::DescriptionLines("甲||乙|"), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_TRUE(TShopWindow::DescriptionLines("").empty());
}

TEST_F(ShopWindowTest, PresentNeedsASelectionAndAReceiver) {
  shop().ShopPageReceived(1, Entry("金疮药", 100));
  // One answer per box: the first closes the "select an item" notice, the blank is refused as a
  // name, the third closes that refusal, and the last is sent with its spaces trimmed.
  Answer({"", " ", "", " 张三 "});
  shop().DShopPresentClick();
  shop().ShopSelected = 0;
  form->ShopSelectedName = "金疮药";
  shop().DShopPresentClick();
  shop().DShopPresentClick();
  EXPECT_EQ(boxes, (std::vector<std::string>{"请选择一个物品才能赠送！", "请输入 金疮药 要赠送的人物名称：",
                                             "请写入需要赠送人的名称！", "请输入 金疮药 要赠送的人物名称："}));
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"present 金疮药 张三 我自己"}));
}

TEST_F(ShopWindowTest, ExchangeTakesUpToFourDigits) {
  // Each refused text uses two answers, its own and a "-" for the error box that follows. Empty,
  // non-digit and five-digit texts are refused; "0042" passes and is sent as 42.
  Answer({"", "-", "12a", "-", "12345", "-", "0042"});
  for (int i = 0; i < 4; ++i) shop().DGameGirdExchangeClick();
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "您输入的数值不正确，请重新输入！"), 3);
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"exchange 42"}));
  EXPECT_EQ(shop().ShopExchangeValue, 42);
}

TEST_F(ShopWindowTest, BuySendsTheCountAndThePaymentChoice) {
  // No page was received in this test, so the name in the requests can only come from this field
  // of the form.
  form->ShopSelectedName = "金疮药";
  OnPass([this](int) {
    if (!form->DMsgDlg.Visible) return;
    // The pass counter picks the answer: below 3 it is a count of 3 with the box ticked, which
    // sends "shopbuyuse 3"; from 3 on it is "x" unticked, which sends "shopbuy 1", as a text that
    // is no number counts as 1.
    form->DMsgDlgEdit.SetText(passes < 3 ? "3" : "x");
    form->DMsgBuy.Checked = passes < 3;
    form->DMsgDlg.ModalResult = mrOk;
    form->DMsgDlg.SetVisible(false);
  });
  shop().DShopBuyClick();
  // Moves the counter past the limit so that the second purchase gets the other answer.
  passes = 5;
  shop().DShopBuyClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"shopbuyuse 3 金疮药", "shopbuy 1 金疮药"}));
}

TEST_F(ShopWindowTest, TopUpOpensTheAddressOnlyWhenThereIsOne) {
  // No address is set yet, so this click must leave no request; the single one expected comes from
  // the second click.
  shop().DInternetClick();
  requests.url = "http://pay.example/";
  shop().DInternetClick();
  EXPECT_EQ(requests.sent, (std::vector<std::string>{"url http://pay.example/"}));
}

// Each press checked on its own: a single page never moves, two pages move
// once each way.
TEST_F(ShopWindowTest, EachPagePressAsksForAPageOnlyInsideTheRange) {
  // The rows share one window and build on each other, so their order matters: the page stays 0
  // through the first three, becomes 1 in the fourth, stays 1 in the fifth and returns to 0 in the
  // last.
  const struct {
    int pages;
    bool next;
    const char* sent;  // nil: nothing asked
  } steps[] = {{1, true, nullptr},      {1, false, nullptr},        {2, false, nullptr},
               {2, true, "page 1 1"},   {2, true, nullptr},         {2, false, "page 0 1"}};
  shop().DShopDecorateClick(shop().Tabs[1]);
  for (const auto& s : steps) {
    shop().ShopPageCount = s.pages;
    // Also drops the request made by the tab click, so that each row is compared with its own
    // press alone.
    requests.sent.clear();
    shop().DShopNextClick(s.next ? shop().DShopNext : shop().DShopPrev);
    // The null case needs its own branch, since building a std::string from a null pointer is
    // undefined.
    EXPECT_EQ(requests.sent, s.sent ? std::vector<std::string>{s.sent} : std::vector<std::string>{})
        << s.pages << (s.next ? " next" : " prev") << " from page " << shop().ShopPage;
  }
}

// The shop alone on a dialog form over the recording canvas, its texts read
// back from the glyph atlas.
class ShopTextDrawTest : public WithGlyphFont<BarTest> {
 protected:
  void SetUp() override {
    WithGlyphFont<BarTest>::SetUp();
    OpenAll();
    form = std::make_unique<TFrmDlg>(nullptr);
    form->FormCreate();
    form->AddFamily(std::make_unique<TShopWindow>(*form, requests));
  }
  void TearDown() override {
    // The form, and the shop window it owns, goes before the base fixture takes down what they
    // draw with.
    form.reset();
    WithGlyphFont<BarTest>::TearDown();
  }
  TShopWindow& shop() { return *TradeWindows.Shop; }
  std::vector<std::string> WhiteTexts() {
    // This result is thrown away so that quads recorded earlier are not counted with those of the
    // paint below.
    Quads();
    shop().DShopDirectPaint(Screen());
    std::vector<std::string> out;
    for (const GlyphText& t : Texts(Quads(), 0xFFFFFF)) out.push_back(t.text);
    return out;
  }
  RecordingTradeRequests requests;
  std::unique_ptr<TFrmDlg> form;
};

// A page shows its rows 0 to 9 and the specials 0 to 4, each with its name;
// an eleventh row and a sixth special are not drawn.
TEST_F(ShopTextDrawTest, TheTenthRowAndTheFifthSpecialAreTheLastDrawn) {
  std::string page, specials;
  for (int i = 0; i < 11; ++i) page += Entry("货" + std::to_string(i), 100 * (i + 1));
  for (int i = 0; i < 6; ++i) specials += Entry("特" + std::to_string(i), 100 * (i + 1));
  shop().ShopPageReceived(1, page);
  shop().ShopSpecialsReceived(specials);
  const std::vector<std::string> texts = WhiteTexts();
  // Counts whole texts, so "货1" is not also found in "货10", and a name drawn twice fails as well.
  auto drawn = [&](const std::string& Name) { return std::count(texts.begin(), texts.end(), Name); };
  for (int i = 0; i < 11; ++i) EXPECT_EQ(drawn("货" + std::to_string(i)), i < 10 ? 1 : 0) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(drawn("特" + std::to_string(i)), i < 5 ? 1 : 0) << i;
}

// The selected entry's description is drawn a line per "|" part, 14 pixels
// apart, the empty parts skipped.
TEST_F(ShopTextDrawTest, DescriptionLinesAreFourteenPixelsApart) {
  // The empty part between the two bars must take no height: 乙 lies 14 pixels and 丙 28 pixels
  // below 甲.
  shop().ShopPageReceived(1, Entry("货", 100, "甲|乙||丙"));
  shop().DShopImg1Click(shop().DShopImg[0]);
  Quads();
  shop().DShopDirectPaint(Screen());
  std::vector<GlyphText> lines;
  for (const GlyphText& t : Texts(Quads(), 0xFFFFFF))
    if (t.text == "甲" || t.text == "乙" || t.text == "丙") lines.push_back(t);
  ASSERT_EQ(lines.size(), 3u);
  // Sorted by height, so the checks do not depend on the order in which the texts were drawn.
  std::sort(lines.begin(), lines.end(), [](const GlyphText& a, const GlyphText& b) { return a.y < b.y; });
  EXPECT_EQ(lines[0].text + lines[1].text + lines[2].text, "甲乙丙");
  EXPECT_EQ(lines[1].y - lines[0].y, 14);
  EXPECT_EQ(lines[2].y - lines[1].y, 14);
  EXPECT_EQ(lines[0].x, lines[2].x);
}

}  // namespace
