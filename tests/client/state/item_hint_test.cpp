/*
 * Checks the text that BuildItemHint makes for an item and its verdict on whether the character
 * can use it, plus the helpers that format times, amounts and stone attributes. A test shapes an
 * item through Item; Build then puts it in the global slot for the chosen owner and collects the
 * title, four text columns and flag. The character data comes from g_player or g_hero by way of
 * ReadTestActor, so a test sets those globals before it calls Build. Expected texts use a
 * backslash to end a line and a dollar sign to introduce a colour.
 */
#include "client/state/item_hint.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "client/state/data_loaders.h"
#include "shared/delphi/date_time.h"
#include "tests/client/state/state_fixture.h"

namespace {

HintCharacter g_player;
HintCharacter g_hero;
std::vector<std::string> g_suits;
// Only the addresses of these two ints matter: they serve as distinct actor pointers and are never
// read as actors.
int g_actorDummy[2];

// Compares the pointer without following it. Whatever is not the hero's address yields the
// player's data, and the read always succeeds.
bool ReadTestActor(const TActor* actor, HintCharacter& out) {
  out = actor == reinterpret_cast<const TActor*>(&g_actorDummy[1]) ? g_hero : g_player;
  return true;
}

class ItemHintTest : public ClientStateTest {
 protected:
  void SetUp() override {
    ClientStateTest::SetUp();
    g_player = HintCharacter{};
    g_hero = HintCharacter{};
    g_suits.clear();
    AttrDescs.clear();
    FilterItemDescs.clear();
    MosaicLevels.clear();
    PlayerActor = reinterpret_cast<TActor*>(&g_actorDummy[0]);
    HeroActor = reinterpret_cast<TActor*>(&g_actorDummy[1]);
    ItemHintSources s;
    s.ReadActor = ReadTestActor;
    // Passed by address, so a test can fill g_suits after SetUp and the next Build still sees the
    // lines.
    s.EqualSuitDescs = &g_suits;
    SetItemHintSources(s);
  }
  void TearDown() override {
    // Takes back the reader and the pointer to g_suits, so that tests outside this fixture do not
    // run on its globals.
    SetItemHintSources({});
    AttrDescs.clear();
    FilterItemDescs.clear();
    ClientStateTest::TearDown();
  }

  struct Hint {
    std::string title, t2, t3, t4, t5;
    bool usable = false;
  };
  // Only who 2 goes through the hero's slot; other values use HintItem. The returned Hint starts
  // with empty texts and usable false, so anything else in it was written by BuildItemHint.
  static Hint Build(const TGameItem& item, int who = 1) {
    (who == 2 ? HeroHintItem : HintItem) = item;
    Hint h;
    BuildItemHint(h.title, h.t2, h.t3, h.t4, h.t5, h.usable, who);
    return h;
  }
};

// Packs two 16-bit values the way the definition's paired fields hold them: Words(5, 10) is
// 0x000A0005, shown as 5-10 for an attack pair.
uint32_t Words(uint16_t lo, uint16_t hi) { return lo | (static_cast<uint32_t>(hi) << 16); }

// The setter runs last and so overrides what MakeItem filled in. It receives only Def; fields of
// the item itself, such as Value, have to be set by the caller afterwards.
TGameItem Item(const char* name, uint8_t kind, uint16_t dura, uint16_t duraMax,
               const std::function<void(TItemDef&)>& set = nullptr) {
  TGameItem item = MakeItem(name, 1, kind, dura);
  item.DuraMax = duraMax;
  if (set) set(item.Def);
  return item;
}

TEST_F(ItemHintTest, ItemsOfEveryFamily) {
  g_player.Job = 1;
  // Levels above 1000 are written as stars: a need of 1005 prints as 1星5, and 1006 meets it.
  g_player.Stats.Level = 1006;
  g_player.Stats.DcHigh = 40;
  // The names in the clothes cases carry a bracketed suffix that the suit line lacks, yet they
  // still match it. Suit 5 in the definition then decides whether the set counts as active.
  g_suits = {"; 5,布衣 is a comment", "", "5,布衣,皮靴"};
  struct Case {
    const char* what;
    TGameItem item;
    const char *t2, *t3, *t4, *t5;
    bool usable;
  };
  const Case cases[] = {
      {"weapon: pair with bonus, holy, speed, level stars, sockets",
       Item("屠龙", 5, 2500, 3500,
            [](TItemDef& d) {
              d.Dc = Words(5, 10);
              d.DcBonus = 2;
              d.NeedValue = 1005;
              // The sign selects the wording: -1 on a weapon is holy +1, while -3 on the clothes
              // below is curse +3.
              d.Strength = -1;
              // The high word holds the speed. 10 prints as -10, whereas 11 in WeaponBonusLines
              // prints as +1.
              d.Mac = Words(0, 10);
              d.Sockets = 3;
              // Low byte is the stone's kind and high byte its level, so 1 | (2 << 8) is kind 1 at
              // level 2.
              d.Gems[0] = 1 | (2 << 8);
              d.Gems[1] = 1;  // a stone without a level is an empty socket
            }),
       "需要等级1星5\\\\重量0\\持久2/4", "\\攻击5-10　=(+2)", "~神圣+1$00EFB110\\攻击速度-10$00EFB110\\",
       "\\~[武器](暴击石)[2级]\\[武器](可镶嵌宝石)\\[武器](可镶嵌宝石)\\", true},
      {"broken clothes: grey pairs and bonuses, curse from negative strength, inactive set",
       Item("布衣(男)", 10, 0, 0,
            [](TItemDef& d) {
              d.Ac = Words(2, 4);
              d.NeedKind = 1;
              // g_player has DcHigh 40, short of 50, so the item is not usable. Its grey colour
              // comes from durability 0, not from the failed requirement.
              d.NeedValue = 50;
              d.Strength = -3;
              d.HpMp = Words(2, 0);
            }),
       "需要攻击50\\\\(未激活套装)$000BFFFF\\\\重量0\\持久0/0", "\\防御2-4$00B3B3B3",
       "~诅咒+3$00B3B3B3\\体力值+2000$00B3B3B3\\", "", false},
      {"clothes of the active set", Item("布衣(女)", 11, 1000, 1000, [](TItemDef& d) { d.Suit = 5; }),
       "需要等级0\\\\重量0\\持久1/1", "", "", "", true},
      {"potion of shape 3 shows no HP line", Item("药", 0, 1, 1, [](TItemDef& d) {
         // A stack limit of 2 is enough for the split hint; the next case has a limit of 1 and
         // gets none.
         d.Shape = 3; d.Ac = 30; d.Weight = 1; d.StackMax = 2; }),
       "\\重量1", "\\可以用(Shift+)右键拆分$00B3B3B3", "", "", true},
      {"potion of shape 0", Item("药", 0, 1, 1, [](TItemDef& d) { d.Ac = 30; d.StackMax = 1; }),
       "\\+30HP\\重量0", "", "", "", true},
      {"kind 2 never shows the split hint", Item("符", 2, 2500, 5000, [](TItemDef& d) { d.StackMax = 5; }),
       "\\重量0", "使用:2/5次", "", "", true},
      {"wizard level book", Item("书", 4, 1, 1, [](TItemDef& d) { d.Shape = 1; d.StackMax = 1005; }),
       "\\重量0", "法师秘籍", "需要等级1星5", "", true},
      {"warrior level book for a wizard", Item("书", 4, 1, 1, [](TItemDef& d) { d.StackMax = 1; }),
       "\\重量0", "武士秘籍", "需要等级1", "", false},
      {"rebirth book", Item("书", 4, 1, 1, [](TItemDef& d) { d.Variant = 1; d.Shape = 99; d.NeedKind = 2; }),
       "\\重量0", "战士、魔法师、道士、刺客\\均可学习", "需要转生等级0并且需要2转", "", false},
      {"ring: percentage evasion only, member requirement",
       Item("戒", 19, 1000, 1000,
            [](TItemDef& d) {
              // The high word of Ac adds to MagicEvasion: 2 + 3 gives the single 5% line, and no
              // defence pair appears.
              d.Ac = Words(0, 2);
              d.MagicEvasion = 3;
              d.Mac = Words(1, 0);
              d.NeedKind = 82;
              // Two requirements share one value: low word 3 is the member type, high word 2 the
              // member level.
              d.NeedValue = static_cast<int32_t>(Words(3, 2));
            }),
       "会员类型 >=3会员等级 >=2\\\\重量0\\持久1/1", "",
       "~魔法躲避+5%$00EFB110\\诅咒+1$00EFB110\\", "", true},
      {"kind 119 adds the plain evasion line",
       Item("戒", 119, 1000, 1000, [](TItemDef& d) { d.MagicEvasion = 3; d.NeedKind = 200; }),
       "\\重量0\\持久1/1", "", "~魔法躲避+3%$00EFB110\\魔法躲避+3$00EFB110\\", "", false},
      {"medal: HP lines before the separator, defence pairs",
       Item("勋", 55, 1000, 1000,
            [](TItemDef& d) {
              // These amounts are hundredths of 万 with halves going to the even number: 250 gives
              // 2, 350 gives 4, and SoulMax 150 gives 2.
              d.HpMp = Words(250, 350);
              d.SoulMax = 150;
              d.Ac = Words(1, 2);
              d.SkillDamage = 4;
              d.Sockets = 1;
            }),
       "需要等级0\\\\重量0\\持久1/1", "\\防御1-2",
       "HP:2万\\MP:4万\\HPMP:2万\\~技能伤害+4$00EFB110\\", "\\~[首饰](可镶嵌宝石)\\", true},
      {"broken crystal keeps the bright bonus colour",
       Item("晶石", 46, 0, 1000, [](TItemDef& d) { d.Shape = 1; d.HpMp = Words(1, 0); }),
       "晶石可注1星级,全职业.$000BFFFF\\\\重量0", "", "~体力值+1000$00EFB110\\", "", true},
      {"stone with places and attributes",
       Item("石", 45, 5, 5,
            [](TItemDef& d) {
              d.Shape = 1;
              // The shown level is Variant + 1, here 3, and it multiplies the strength: 4 * 3
              // gives the +12.
              d.Variant = 2;
              d.Strength = 4;
              d.Ac = Words(1, 0);
            }),
       "\\数量5$0000ECEC\\等级:3级宝石$00ECEC00",
       "~可以镶嵌物品:$0000ECEC\\项链、手镯、戒指、\\衣服、腰带、鞋子、宝珠、\\勋章、马牌、头盔、斗笠、\\生肖、\\"
       "暴击+12$00EFB110\\",
       "", "", true},
      {"plain stone with split hint", Item("石", 45, 5, 5, [](TItemDef& d) { d.StackMax = 9; }),
       "\\数量5$0000ECEC", "", "\\可以用(Shift+)右键拆分$00B3B3B3", "", true},
      {"experience jar full", Item("瓶", 50, 0, 300, [](TItemDef& d) { d.StackMax = 3; d.Variant = 1; }),
       "\\重量0", "累积经验:0/3万", "", "", true},
      {"spirit item", Item("灵", 65, 0, 0, [](TItemDef& d) { d.StackMax = 2; }), "\\重量0", "灵气:0/200点",
       "状态:未解封", "", true},
      {"unknown kind gets its weight", Item("杂", 99, 0, 0, [](TItemDef& d) { d.Weight = 7; }), "\\重量7", "",
       "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Hint h = Build(c.item);
    EXPECT_EQ(h.title, "~" + ItemName(c.item) + "\\");
    EXPECT_EQ(h.t2, c.t2);
    EXPECT_EQ(h.t3, c.t3);
    EXPECT_EQ(h.t4, c.t4);
    EXPECT_EQ(h.t5, c.t5);
    EXPECT_EQ(h.usable, c.usable);
  }
}

TEST_F(ItemHintTest, FullExperienceJarAndTimedItems) {
  TGameItem jar = Item("瓶", 50, 0, 3, [](TItemDef& d) { d.StackMax = 3; d.Variant = 1; });
  jar.Value = 30000;
  EXPECT_EQ(Build(jar).t3, "经验值已蓄满(3万)\\双击释放");

  const TDateTime now = EncodeDateTime({2026, 5, 1, 12, 0, 0, 0});
  ScopedNow fixed(now);
  TGameItem timed = Item("草", 42, 0, 0, [&](TItemDef& d) {
    d.LockState = 2;
    // TDateTime counts days, so seconds are divided by 86400. The extra half second keeps
    // floating-point error from turning 60 seconds into 59.
    d.LockUntil = now + 60.5 / 86400;
    d.Bound = 1;
  });
  EXPECT_EQ(Build(timed).t2, "(限时物品:时间到期后消失)$00FF00\\\\剩时:1分0秒 $00FF00\\(永久绑定)$00FF00\\\\重量0\\药材");
  timed.Def.LockState = 1;
  timed.Def.LockUntil = now - 1;
  timed.Def.Bound = 0;
  EXPECT_EQ(Build(timed).t2, "(灵印:装备属性被保护)$00FF00\\\\剩时:0秒 $00FF00\\\\重量0\\药材");
  timed.Def.LockState = 2;
  timed.Def.LockUntil = std::nan("");  // from the wire: no time left, and no undefined conversion
  EXPECT_EQ(Build(timed).t2, "(限时物品:时间到期后消失)$00FF00\\\\剩时:0秒 $00FF00\\\\重量0\\药材");
}

// Days, hours and minutes that are zero are left out, but seconds always appear: 90061 is 86400 +
// 3600 + 60 + 1, and 60 still ends in 0秒. A negative time counts as zero.
TEST(ItemHintFormats, TimeLeft) {
  const struct {
    int32_t seconds;
    const char* text;
  } cases[] = {{0, "0秒 "},
               {59, "59秒 "},
               {60, "1分0秒 "},
               {90061, "1天1时1分1秒 "},
               {50 * 86400 + 7, "50天7秒 "},  // longer than 65535 minutes
               {-5, "0秒 "}};
  for (const auto& c : cases) EXPECT_EQ(FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

// Exact halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4; 1.499 is below the
// half and becomes 1.
TEST_F(ItemHintTest, ThousandthsAndHundredthsRoundHalvesToEven) {
  std::string s;
  FormatThousandths(2500, 3500, s);
  EXPECT_EQ(s, "2/4");
  FormatThousandths(4500, 1499, s);
  EXPECT_EQ(s, "4/1");
  FormatHundredths(250, 350, s);
  EXPECT_EQ(s, "2/4");
  // With this flag set only the first amount is printed and the maximum is dropped. The fixture's
  // own SetUp and TearDown do not touch the flag, so the test clears it at the end.
  GoodsHintShort = true;  // the goods menu's detailed entry
  FormatThousandths(2500, 3500, s);
  EXPECT_EQ(s, "2");
  FormatHundredths(351, 999, s);
  EXPECT_EQ(s, "4");
  GoodsHintShort = false;
}

// Each amount is level times step: kind 17 at level 2 with steps 3 and 5 gives 6 and 10. Kind 1
// has one attribute, so its second step of 9 is ignored. A kind without a name, such as 240,
// prints the bare number.
TEST(ItemHintFormats, StoneAttributes) {
  const struct {
    uint8_t kind;
    int32_t level;
    uint8_t step, step2;
    const char* text;
  } cases[] = {
      {1, 3, 4, 9, "暴击+12$00EFB110\\"},
      {14, 0x102, 5, 0, "刺术力+10$00EFB110\\"},  // only the low byte of the level counts
      {252, 1, 7, 0, "技能伤害+7$00EFB110\\"},
      {240, 1, 7, 0, "7$00EFB110\\"},
      {17, 2, 3, 5, "暴击+6$00EFB110\\合击攻击力+10$00EFB110\\"},
      {30, 1, 3, 5, "合击攻击力+3$00EFB110\\无5$00EFB110\\"},
      {225, 1, 1, 1, "无1$00EFB110\\无1$00EFB110\\"},
  };
  for (const auto& c : cases) {
    std::string s;
    GetStoneAttrText(c.kind, c.level, c.step, c.step2, s);
    // The cast makes a failure print the kind as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(s, c.text) << int(c.kind);
  }
}

// Positive strength is printed as is, and -51 turns into holy -1, unlike -1, which is holy +1. The
// values -101 and 11 give no line at all.
TEST_F(ItemHintTest, WeaponBonusLines) {
  const struct {
    int8_t strength;
    uint16_t speed;
    const char* t4;
  } cases[] = {
      {5, 0, "~强度+5$00EFB110\\"},
      {-51, 11, "~神圣-1$00EFB110\\攻击速度+1$00EFB110\\"},
      {-101, 0, ""},
      {11, 0, ""},
  };
  for (const auto& c : cases) {
    const TGameItem w = Item("剑", 6, 1000, 1000, [&](TItemDef& d) {
      d.Strength = c.strength;
      d.Mac = Words(0, c.speed);
    });
    EXPECT_EQ(Build(w).t4, c.t4) << int(c.strength);
  }
}

TEST_F(ItemHintTest, BladeSoulLinesFollowWhoAndSwitch) {
  const TGameItem w = Item("剑", 5, 1000, 1000, [](TItemDef& d) {
    d.SoulLevel = 2;
    d.SoulExpMax = 100;
    d.SoulMax = 50;
    d.SkillBonus1Kind = 1;
    d.SkillBonus1Value = 5;
    d.Suit = 15;
  });
  Hint h = Build(w, 1);
  EXPECT_EQ(h.t2, "\\2级　^0/100\\刀魂　^0/50\\~(点击右键开启刀魂)$00B3B3B3\\需要等级0\\\\重量0\\持久1/1");
  EXPECT_EQ(h.t3, "\\超级旋风腿 lv +1$0044FFFF");
  EXPECT_EQ(h.t4, "~\\攻杀剑法攻击+5$00B3B3B3");
  // Only the hero's switch is turned on, so who 2 now offers to close the soul and its bonus line
  // is bright, while who 1 above was grey.
  HeroBladeSoulOn = true;
  h = Build(w, 2);
  EXPECT_NE(h.t2.find("(点击右键关闭刀魂)"), std::string::npos);
  EXPECT_EQ(h.t4, "~\\攻杀剑法攻击+5$00EFB110");
  h = Build(w, 3);
  // Both the open and the close prompt end in this text, so one search rules out either of them.
  EXPECT_EQ(h.t2.find("刀魂)"), std::string::npos);
  EXPECT_EQ(h.t4, "~\\攻杀剑法攻击+5$00EFB110");
}

TEST_F(ItemHintTest, DescriptionsFromDataFilesAreNotFormats) {
  // The text comes first and the key second. Only %d is replaced, by the value 7; the remaining %s
  // and %n must come out literally, since the text comes from a file.
  AttrDescs = {{"攻击+%d%s%n", "3"}};
  FilterItemDescs = {{"好剑", "剑"}};
  const TGameItem w = Item("剑", 99, 0, 0, [](TItemDef& d) {
    d.ExtraAttrKind[0] = 3;
    d.ExtraAttrValue[0] = 7;
    d.ExtraAttrKind[1] = 4;  // no description
  });
  EXPECT_EQ(Build(w).t4, "\\好剑\\攻击+7%s%n");
}

TEST_F(ItemHintTest, NothingWithoutActorItemOrValidWho) {
  const TGameItem w = Item("剑", 5, 1000, 1000);
  Hint h;
  h.t2 = "old";
  // Build would return a fresh Hint, so the slot is filled by hand to show that who 4 leaves the
  // caller's old text alone.
  HintItem = w;
  BuildItemHint(h.title, h.t2, h.t3, h.t4, h.t5, h.usable, 4);
  EXPECT_EQ(h.t2, "old");
  // Each owner depends on its own actor: without the player, who 1 gives nothing, while who 2
  // still works through HeroActor.
  PlayerActor = nullptr;
  EXPECT_EQ(Build(w, 1).title, "");
  EXPECT_EQ(Build(w, 2).title, "~剑\\");
  EXPECT_EQ(Build(TGameItem{}, 2).title, "");
  EXPECT_TRUE(Build(TGameItem{}, 2).usable);
}

}  // namespace
