/*
 * Tests the item effect table read from Notes\EffectItemList.txt, from parsing a line to drawing
 * its animation. Each fixture writes the text file into an empty game folder and loads it into a
 * list that outlives the test, which is why teardown clears it. Lookups by name, key or worn item
 * fill a record the caller passes in, and a miss resets that record. A manual clock drives the
 * animation, and the drawing tests use a real image library built on the spot.
 */
#include "client/state/effect_item_list.h"

#include "client/state/library_table.h"
#include "platform/clock/clock.h"
#include "tests/client/state/game_folder_fixture.h"
#include "tests/client/state/state_fixture.h"
#include "tests/support/image_library_writer.h"
#include "tests/support/memory_texture.h"

namespace {

class EffectItemListTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Columns count from 0: key, name, four bag numbers, bag library, four state numbers, state
    // library, actor start (12), actor library (13), frames (14), draw mode (15), second library
    // (16). ShortLine stops at column 12 and is refused; 263_5 stops at 13 and gets defaults for
    // the rest.
    Put("Notes\\EffectItemList.txt",
        "; key name bag... state... actor\r\n"
        "262_5 霓裳羽衣 10 4 1 2 Items 20 6 3 4 StateEffect 100 FxDress 12 1 FxSecond\r\n"
        "263_5 Robe 10 4 1 2 Items 20 6 3 4 StateEffect 200 fxdress\r\n"
        "5_1 ShortLine 1 1 1 1 Items 1 1 1 1 StateEffect 7\r\n"
        "\r\n"
        "41_1 Sword 0 0 0 0 Items 0 0 0 0 StateEffect 1 FxWeapon\r\n"
        "40_2 Blade 0 0 0 0 Items 0 0 0 0 StateEffect 300 FxWeapon  9 2 FxSecond\r\n"
        "40_3 Blade2 0 0 0 0 Items 0 0 0 0 StateEffect 300 Missing 9 2 FxSecond\r\n"
        "40_4 Blade3 0 0 0 0 Items 0 0 0 0 StateEffect 300 FxWeapon 9 2 -\r\n"
        "ROBE_KEY robe 1 1 1 1 Later 1 1 1 1 StateEffect 5 FxDress\r\n"
        "k ABCDEFGHIJKLMNOPQ 1 1 1 1 Items 1 1 1 1 StateEffect 5 FxDress\r\n");
    // A library's position here is the number GetFeatureEffects reports: FxDress is 1 although its
    // case differs, FxWeapon 2 and FxSecond 3.
    EffectResNames = {"Base", "fxDRESS", "FxWeapon", "FxSecond"};
    LoadEffectItemList();
  }
  void TearDown() override {
    ClearEffectItemList();
    EffectResNames.clear();
    GameFolderTest::TearDown();
  }
  // The name x is on no line of the list, so a hit can come only from the key made of shape, sex
  // and variant.
  static TGameItem Worn(uint8_t kind, uint16_t shape, uint16_t variant) {
    TGameItem item = MakeItem("x", 1, kind);
    item.Def.Shape = shape;
    item.Def.Variant = variant;
    return item;
  }
};

TEST_F(EffectItemListTest, LinesFillRecordsWithDefaults) {
  TEffectItem rec;
  FindEffectItemByName("霓裳羽衣", rec);
  EXPECT_EQ(rec.Key, "262_5");
  EXPECT_EQ(rec.BagStart, 10);
  EXPECT_EQ(rec.BagFrames, 4);
  EXPECT_EQ(rec.BagY, 2);
  EXPECT_EQ(rec.BagLib, "Items");
  EXPECT_EQ(rec.StateFrames, 6);
  EXPECT_EQ(rec.StateLib, "StateEffect");
  EXPECT_EQ(rec.ActorStart, 100);
  EXPECT_EQ(rec.ActorLib, "FxDress");
  EXPECT_EQ(rec.ActorFrames, 12);
  EXPECT_EQ(rec.ActorDrawMode, 1);
  EXPECT_EQ(rec.AssassinActorLib, "FxSecond");

  // The record is reused, so the 12, 1 and FxSecond of the first lookup must give way to the
  // defaults.
  FindEffectItemByKey("263_5", rec);
  EXPECT_EQ(rec.ActorFrames, 8);  // column 14 absent
  EXPECT_EQ(rec.ActorDrawMode, 0);
  EXPECT_EQ(rec.AssassinActorLib, "");

  FindEffectItemByName("ShortLine", rec);  // no column 13
  EXPECT_EQ(rec.Name, "");
  EXPECT_EQ(rec.ActorStart, -1);

  FindEffectItemByName("abcdefghijklmnopq", rec);
  EXPECT_EQ(rec.Name, "ABCDEFGHIJKLMN");  // cut to 14
}

TEST_F(EffectItemListTest, LaterLinesWinIgnoringCase) {
  TEffectItem rec;
  FindEffectItemByName("ROBE", rec);
  EXPECT_EQ(rec.BagLib, "Later");
  FindEffectItemByKey("robe_key", rec);
  EXPECT_EQ(rec.Name, "robe");
}

TEST_F(EffectItemListTest, ItemKeysFromShapeSexAndVariant) {
  TEffectItem rec;
  // The key is shape * 2 + sex, an underscore and the variant: 131 * 2 + 0 gives 262_5, and sex 1
  // gives 263_5.
  FindItemEffect(Worn(10, 131, 5), 0, rec);
  EXPECT_EQ(rec.Name, "霓裳羽衣");  // 262_5
  FindItemEffect(Worn(11, 131, 5), 1, rec);
  EXPECT_EQ(rec.Name, "Robe");      // 263_5
  FindItemEffect(Worn(5, 20, 9), 1, rec);
  EXPECT_EQ(rec.Name, "Sword");     // weapons use variant 1: 41_1
  FindItemEffect(Worn(6, 20, 0), 0, rec);
  EXPECT_EQ(rec.ActorStart, -1);
  // The explicit variant 2 makes 40_2 and works for kind 7, which the plain lookup below turns
  // away.
  FindItemEffectVariant(Worn(7, 20, 0), 0, 2, rec);
  EXPECT_EQ(rec.Name, "Blade");
  FindItemEffect(Worn(7, 131, 5), 0, rec);  // other kinds look nothing up
  EXPECT_EQ(rec.Name, "");
  EXPECT_EQ(rec.ActorStart, -1);
  EXPECT_EQ(EffectItemKey(-1, 22), "-1_22");
}

TEST_F(EffectItemListTest, AnimationSteps) {
  plat::clock::ManualClock clock(1000);
  TEffectAnim anim{0, 1000};
  std::vector<int32_t> shown;
  for (int i = 0; i < 6; ++i) {
    clock.Advance(150);
    StepItemEffectAnim(anim, 4);
    shown.push_back(anim.Frame);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3, 0, 1, 2}));
  // The last step was at 1900 ms. A step needs at least 150 ms, so 149 ms later frame 2 stays.
  clock.Advance(149);
  StepItemEffectAnim(anim, 4);
  EXPECT_EQ(anim.Frame, 2);
}

TEST_F(EffectItemListTest, FeatureEffects) {
  TFeatureEffects fx;
  GetFeatureEffects(fx, 40, 262, 5, 2, 600);
  EXPECT_EQ(fx.DressLib, 1);
  EXPECT_EQ(fx.DressStart, 100);
  EXPECT_EQ(fx.DressFrames, 12);
  EXPECT_EQ(fx.DressDrawMode, -1);  // only for the assassin figure set
  EXPECT_EQ(fx.WeaponLib, 2);
  EXPECT_EQ(fx.WeaponStart, 300);
  EXPECT_EQ(fx.WeaponFrames, 9);
  EXPECT_EQ(fx.WeaponDrawMode, -1);
  EXPECT_EQ(fx.WeaponAssassinLib, -1);

  GetFeatureEffects(fx, 40, 262, 5, 2, 888);
  EXPECT_EQ(fx.DressDrawMode, 1);
  EXPECT_EQ(fx.WeaponDrawMode, 2);
  EXPECT_EQ(fx.WeaponAssassinLib, 3);

  GetFeatureEffects(fx, 40, 262, 5, 3, 888);  // the weapon's own library is not listed
  EXPECT_EQ(fx.WeaponLib, -1);
  EXPECT_EQ(fx.WeaponAssassinLib, 3);
  EXPECT_EQ(fx.WeaponStart, 300);

  GetFeatureEffects(fx, 40, 262, 5, 4, 888);  // "-": no second library
  EXPECT_EQ(fx.WeaponLib, 2);
  EXPECT_EQ(fx.WeaponAssassinLib, -1);

  // Neither 1_5 nor 262_0 is listed. On the first pass fx still holds the previous call's values,
  // so the checked fields must be set back to -1.
  for (auto [dress, variant] : {std::pair{1, 5}, std::pair{262, 0}}) {
    GetFeatureEffects(fx, 0, dress, variant, 0, 888);
    EXPECT_EQ(fx.DressStart, -1);
    EXPECT_EQ(fx.DressLib, -1);
    EXPECT_EQ(fx.DressFrames, -1);
    EXPECT_EQ(fx.DressDrawMode, -1);
    EXPECT_EQ(fx.WeaponLib, -1);
  }
}

TEST_F(EffectItemListTest, AMissingFileKeepsTheList) {
  ASSERT_TRUE(plat::fs::DeleteFile("Notes\\EffectItemList.txt"));
  // Loading without a file leaves the earlier lines in place: Robe still gives 5, from the
  // ROBE_KEY line. Only the explicit clear empties the list.
  LoadEffectItemList();
  TEffectItem rec;
  FindEffectItemByName("Robe", rec);
  EXPECT_EQ(rec.ActorStart, 5);
  ClearEffectItemList();
  FindEffectItemByName("Robe", rec);
  EXPECT_EQ(rec.ActorStart, -1);
}

}  // namespace

namespace {

// The character-window animation drawn from a real library.
class ItemEffectDrawTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::vector<test_support::LibraryImage> images(4);
    // The x offset of 10 * i differs for each image, so a draw position shows whose offset was
    // used.
    for (int i = 0; i < 4; ++i) {
      images[i].picture.width = 4;
      images[i].picture.height = 4;
      images[i].picture.pixels.assign(16, 0xFF00FF00u + static_cast<uint32_t>(i));
      images[i].px = static_cast<int16_t>(10 * i);
      images[i].py = -1;
    }
    const auto files = test_support::BuildWzl(images, test_support::WzlEncoding::Rgb565, true);
    Put("Data\\StateEffect.wzl", files.wzl);
    Put("Data\\StateEffect.wzx", files.wzx);
    // Columns 7 to 10 are the state start, frame count, x and y: Robe shows images 1 and 2,
    // shifted by (3, 4).
    Put("Notes\\EffectItemList.txt",
        "262_5 Robe 0 0 0 0 Items 1 2 3 4 StateEffect 0 Fx\r\n"
        "262_7 Cape 0 0 0 0 Items 1 2 0 0 NoSuchLib 0 Fx\r\n"
        "262_8 Belt 0 0 0 0 Items 0 0 0 0 StateEffect 0 Fx\r\n");
    CreateImageLibraries(&textures_);
    OpenImageLibraries(nullptr);
    LoadEffectItemList();
  }
  void TearDown() override {
    ClearEffectItemList();
    FreeImageLibraries();
    GameFolderTest::TearDown();
  }
  // Shape 131 with sex 0 makes 262, so the variant alone picks the line: 5, 7, 8 or the unlisted
  // 9.
  static TGameItem Robe(uint8_t kind, uint16_t variant) {
    TGameItem item = MakeItem("Robe", 1, kind);
    item.Def.Shape = 131;
    item.Def.Variant = variant;
    return item;
  }
  struct Drawn {
    IImageTexture* texture;
    int32_t x, y;
  };
  std::vector<Drawn> drawn_;
  TAdditiveDraw Draw() {
    return [this](IImageTexture* t, int32_t x, int32_t y) { drawn_.push_back({t, x, y}); };
  }
  static IImageTexture* Image(int index) {
    int px, py;
    return Libraries[LibraryId::StateEffect]->GetImageXY(index, px, py);
  }

 private:
  test_support::MemoryTextureFactory textures_;
};

TEST_F(ItemEffectDrawTest, DrawsTheCurrentFrameWithItsOffsets) {
  plat::clock::ManualClock clock(5000);
  TEffectAnim anim{0, 5000};
  EXPECT_TRUE(DrawItemEffect(Draw(), 100, 200, Robe(10, 5), anim, 0));  // frame 0: image 1
  clock.Advance(150);
  EXPECT_TRUE(DrawItemEffect(Draw(), 100, 200, Robe(10, 5), anim, 0));  // frame 1: image 2
  clock.Advance(150);
  // Drawing steps the animation itself. With two frames, the second step wraps to 0, and the
  // explicit variant 5 reaches 262_5 even for kind 7.
  EXPECT_TRUE(DrawItemEffectVariant(Draw(), 100, 200, Robe(7, 0), anim, 0, 5));  // back to frame 0
  ASSERT_EQ(drawn_.size(), 3u);
  EXPECT_EQ(drawn_[0].texture, Image(1));
  EXPECT_EQ(drawn_[0].x, 100 + 10 + 3);
  EXPECT_EQ(drawn_[0].y, 200 - 1 + 4);
  EXPECT_EQ(drawn_[1].texture, Image(2));
  EXPECT_EQ(drawn_[1].x, 100 + 20 + 3);
  EXPECT_EQ(drawn_[2].texture, Image(1));
}

TEST_F(ItemEffectDrawTest, NothingToDraw) {
  TEffectAnim anim;
  EXPECT_FALSE(DrawItemEffect(Draw(), 0, 0, Robe(7, 5), anim, 0));   // a kind without a key
  EXPECT_FALSE(DrawItemEffect(Draw(), 0, 0, Robe(10, 7), anim, 0));  // library not open
  EXPECT_FALSE(DrawItemEffect(Draw(), 0, 0, Robe(10, 8), anim, 0));  // no frames
  EXPECT_FALSE(DrawItemEffect(Draw(), 0, 0, Robe(10, 9), anim, 0));  // no line
  EXPECT_TRUE(drawn_.empty());
}

}  // namespace
