/*
 * Turns one item record into the marked-up text blocks of its tooltip and decides whether the
 * character could use the item. BuildItemHint copies the hovered item, reads the character through
 * the registered sources, writes title and lock lines, then hands the caller's strings to a
 * Builder. The Builder picks a branch by item kind, which fills the blocks through shared helpers,
 * and finishes with the description tail. In the text a backslash breaks a line, "~" draws a
 * separator and a "$" colour code follows the words it colours. Sources, description tables and
 * the short-goods flag are shared state read during the build, so they must be set before it.
 */
#include "client/state/item_hint.h"

#include <cstring>

#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/item_record.h"
#include "client/state/mosaic_texts.h"
#include "client/state/name_tables.h"
#include "client/state/state_helpers.h"
#include "client/state/text_lines.h"
#include "shared/delphi/date_time.h"
#include "shared/delphi/rounding.h"
#include "shared/number_helpers.h"

namespace {

// Read at build time, not at registration. ReadActor is required, as BuildItemHint stops without
// it; a null EqualSuitDescs only drops the set line.
ItemHintSources g_sources;

// Colour codes are suffixes: they are appended after the text they colour, so a new line must put
// its code last, just before the line break.
constexpr const char* kGreen = "$00FF00";
constexpr const char* kGrey = "$00B3B3B3";
constexpr const char* kBonus = "$00EFB110";
constexpr const char* kGem = "$00B538EF";
constexpr const char* kSuper = "$0044FFFF";
constexpr const char* kCount = "$0000ECEC";
// Must begin with exactly one backslash, because Stone skips that first character to put its own
// break and separator there.
constexpr const char* kSplitHint = "\\可以用(Shift+)右键拆分$00B3B3B3";

std::string N(int64_t v) { return std::to_string(v); }
// Many 32-bit item fields pack two 16-bit values: 0x00140005 gives Lo 5 and Hi 20. What each half
// means depends on the item kind, so the same field is printed under different labels below.
uint16_t Lo(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
uint16_t Hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

bool GoodsMenu() { return GoodsHintShort; }

std::string Level(int32_t v) {
  std::string s;
  FormatLevel(v, s);
  return s;
}

std::string Thousandths(int32_t v, int32_t max) {
  std::string s;
  FormatThousandths(v, max, s);
  return s;
}

std::string Hundredths(int32_t v, int32_t max) {
  std::string s;
  FormatHundredths(v, max, s);
  return s;
}

// Separator tests: which fields put a "~" in front of the bonus lines.
enum SepField : unsigned {
  kHoly = 1u << 0,         // Strength -100..-1
  kWeaponStr = 1u << 1,    // Strength 1..10 or -100..-1
  kAnyStr = 1u << 2,       // Strength non-zero
  kAcHi = 1u << 3,
  kAcLo = 1u << 4,
  kMacHi = 1u << 5,
  kMacLo = 1u << 6,
  kHpMp = 1u << 7,         // both words
  kBonusBytes = 1u << 8,   // SkillDamage .. RageRecovery
  kSoulMax = 1u << 9,
  kVariant = 1u << 10,
};

// Reads 19 consecutive bytes starting at SkillDamage instead of naming the fields, so it depends
// on the layout of TItemDef: inserting, widening or moving a field in that run changes what is
// tested.
bool AnyBonusByte(const TItemDef& d) {
  const auto* p = reinterpret_cast<const uint8_t*>(&d.SkillDamage);
  for (int i = 0; i < 19; ++i)
    if (p[i] != 0) return true;
  return false;
}

// Answers whether a group of bonus lines will have something under its "~". The mask passed by a
// branch should name the fields that branch prints, and the call must come before those lines are
// appended to t4. The Strength ranges mirror the printing rules: a weapon with Strength 11 prints
// no strength line, so kWeaponStr ignores it too.
bool NeedsSeparator(const TItemDef& d, unsigned fields) {
  const int s = d.Strength;
  if ((fields & kHoly) && s >= -100 && s <= -1) return true;
  if ((fields & kWeaponStr) && ((s >= 1 && s <= 10) || (s >= -100 && s <= -1))) return true;
  if ((fields & kAnyStr) && s != 0) return true;
  if ((fields & kAcHi) && Hi(d.Ac) != 0) return true;
  if ((fields & kAcLo) && Lo(d.Ac) != 0) return true;
  if ((fields & kMacHi) && Hi(d.Mac) != 0) return true;
  if ((fields & kMacLo) && Lo(d.Mac) != 0) return true;
  if ((fields & kHpMp) && (Lo(d.HpMp) != 0 || Hi(d.HpMp) != 0)) return true;
  if ((fields & kBonusBytes) && AnyBonusByte(d)) return true;
  if ((fields & kSoulMax) && d.SoulMax != 0) return true;
  if ((fields & kVariant) && d.Variant != 0) return true;
  return false;
}

// The per-item working state of one build.
struct Builder {
  // The Builder owns nothing: item, d and ch refer to locals of BuildItemHint and the strings to
  // its caller's, so it must not outlive that call. d is the Def inside item.
  const TGameItem& item;
  const TItemDef& d;
  // 1 is the player's item, 2 the hero's; 3 is also read from HintItem with the player's
  // character, but ignores the blade-soul switches.
  int who;
  const HintCharacter& ch;
  uint16_t rebirthLevel;
  uint8_t rebirthCount;
  // Roughly, t2 takes progress, requirement, weight and durability, t3 the main figures, t4 the
  // bonus lines and t5 the sockets. Branches only append to t2, which already holds the lock and
  // binding lines, while several assign t3 or t4 outright.
  std::string& t2;
  std::string& t3;
  std::string& t4;
  std::string& t5;
  bool& usable;

  std::string W() const { return "\\重量" + N(d.Weight); }
  std::string D() const { return Thousandths(item.Dura, item.DuraMax); }
  // An item whose Dura has reached 0 shows its bonuses in grey. P does the same for the main
  // figures, but returns no code at all for a working item, which leaves the default colour.
  const char* C() const { return item.Dura > 0 ? kBonus : kGrey; }
  const char* P() const { return item.Dura > 0 ? "" : kGrey; }

  // label + value + colour + "\" when the value is non-zero.
  void Bonus(const char* label, int64_t value, const char* colour) {
    // Zero prints nothing, so callers pass fields without testing them. The sign is part of the
    // label, hence callers with negative fields negate the value first.
    if (value != 0) t4 += label + N(value) + colour + "\\";
  }

  // label low "-" high ["　=(+" bonus ")"] colour, when the field or bonus is set.
  void Pair(std::string& out, const char* label, uint32_t field, uint16_t bonus, const char* colour) {
    if (field == 0 && bonus == 0) return;
    out += label + N(Lo(field)) + "-" + N(Hi(field));
    if (bonus != 0) out += "　=(+" + N(bonus) + ")";
    out += colour;
  }

  // The labels start with a line break, so each pair opens its own line and nothing needs to be
  // closed after the last one.
  void AttackPairs(const char* colour) {
    Pair(t3, "\\攻击", d.Dc, d.DcBonus, colour);
    Pair(t3, "\\魔法", d.Mc, d.McBonus, colour);
    Pair(t3, "\\道术", d.Sc, d.ScBonus, colour);
    Pair(t3, "\\刺术", d.Cc, d.CcBonus, colour);
  }

  void DefencePairs(const char* colour) {
    Pair(t3, "\\防御", d.Ac, d.AcBonus, colour);
    Pair(t3, "\\魔御", d.Mac, d.MacBonus, colour);
  }

  void RefineLine() {
    if (d.Refine != 0) t2 += "\\精练次数:" + N(d.Refine) + "次$00FF00";
  }

  // Asks for one combined text on all seven gems and adds a line only when it is not empty. It
  // goes to t4, unlike the per-socket list that Sockets writes to t5.
  void Gems() {
    if (d.Sockets == 0) return;
    std::string g;
    GetGemSocketText(d.Gems[0], d.Gems[1], d.Gems[2], d.Gems[3], d.Gems[4], d.Gems[5], d.Gems[6],
                     item.Dura > 0 ? kGem : kGrey, g);
    if (!g.empty()) t4 += g + "\\";
  }

  // Writes one line per socket, filled or free. A count outside 1..7 prints nothing, which also
  // keeps the index inside the seven Gems entries.
  void Sockets(const char* label) {
    if (d.Sockets < 1 || d.Sockets > 7) return;
    t5 += "\\~";
    for (int i = 0; i < d.Sockets; ++i) {
      // Each gem packs its kind in the low byte and its level in the high byte: 0x0305 is kind 5,
      // level 3. Both must be non-zero, so 0x0005 is shown as a free socket.
      const uint8_t kind = d.Gems[i] & 0xFF;
      const uint8_t level = d.Gems[i] >> 8;
      if (kind != 0 && level >= 1) {
        std::string gem;
        GetGemText(kind, level, gem);
        t5 += label + gem;
      } else {
        t5 += std::string(label) + "(可镶嵌宝石)";
      }
      // Only the seventh entry goes without a line break; with three sockets the text therefore
      // still ends in one.
      if (i < 6) t5 += "\\";
    }
  }

  // Table D; the dodge line only where the group lists it.
  void BonusList(bool withDodge, bool withMagicEvasion, const char* c) {
    // The two switches drop lines whose field is already used elsewhere in the hint. SoulMax is
    // the blade-soul limit on weapons and the HPMP figure on kind 55 and the gem crystal;
    // MagicEvasion is already added into the evasion line of kinds 19 and 53.
    Bonus("技能伤害+", d.SkillDamage, c);
    Bonus("技能抵抗+", d.SkillResist, c);
    if (withDodge) Bonus("闪避+", d.SoulMax, c);
    Bonus("体力恢复+", d.HpRecovery, c);
    Bonus("魔法恢复+", d.MpRecovery, c);
    Bonus("伤害加深+", d.DamageIncrease, c);
    Bonus("伤害减免+", d.DamageReduction, c);
    Bonus("伤害吸收+", d.DamageAbsorb, c);
    Bonus("合击伤害吸收+", d.ComboAbsorb, c);
    Bonus("暴击吸收+", d.CriticalAbsorb, c);
    Bonus("暴击+", d.Critical, c);
    Bonus("暴击精通+", d.CriticalMastery, c);
    Bonus("合击攻击力+", d.ComboAttack, c);
    Bonus("魔法准确+", d.MagicAccuracy, c);
    if (withMagicEvasion) Bonus("魔法躲避+", d.MagicEvasion, c);
    Bonus("怒气回复+", d.RageRecovery, c);
    Bonus("护体神盾+", d.BodyShield, c);
    Bonus("神盾精通+", d.ShieldMastery, c);
    Bonus("PK爆率+", d.PkDropRate, c);
    Bonus("怪物爆率+", d.MonsterDropRate, c);
    Bonus("品质+", d.Quality, c);
  }

  // The packed words count thousands here: a low word of 12 prints as 12000. Kind 63 prints its
  // own HP and MP from Ac without this scaling.
  void HpMpBonus(const char* c) {
    Bonus("体力值+", static_cast<int64_t>(Lo(d.HpMp)) * 1000, c);
    Bonus("魔法值+", static_cast<int64_t>(Hi(d.HpMp)) * 1000, c);
  }

  // Negative Strength encodes holiness in two bands. -1..-50 is a plus of the same size, -51..-100
  // a minus counted from 50: -30 prints +30 and -70 prints -20. Below -100 nothing is shown.
  void HolyLines(const char* c) {
    const int s = d.Strength;
    if (s >= -50 && s <= -1) Bonus("神圣+", -s, c);
    if (s >= -100 && s <= -51) Bonus("神圣-", -s - 50, c);
  }

  // A positive value is luck; a negative one is a curse of that size.
  void ClothesLuck(const char* c) {
    if (d.Strength > 0) Bonus("幸运+", d.Strength, c);
    if (d.Strength < 0) Bonus("诅咒+", -static_cast<int>(d.Strength), c);
  }

  // Divides by 100 and rounds, so a word of 1234 prints as 12. Unlike Bonus these lines appear for
  // zero as well, so callers use them only for kinds that have these figures.
  void HpMpLines() {
    t4 += "HP:" + N(Round(Lo(d.HpMp) / 100.0)) + "万\\";
    t4 += "MP:" + N(Round(Hi(d.HpMp) / 100.0)) + "万\\";
    t4 += "HPMP:" + N(Round(d.SoulMax / 100.0)) + "万\\";
  }

  // The player and the hero each have their own blade-soul switch; for the remaining value of who
  // the skill bonus counts as active.
  bool SkillBonusActive() const {
    if (who == 1) return BladeSoulOn;
    if (who == 2) return HeroBladeSoulOn;
    return true;
  }

  void SkillBonusLines(bool forceActive) {
    const uint8_t kinds[2] = {d.SkillBonus1Kind, d.SkillBonus2Kind};
    const uint16_t values[2] = {d.SkillBonus1Value, d.SkillBonus2Value};
    for (int i = 0; i < 2; ++i) {
      // A bonus needs a kind, a value and a non-zero SoulLevel. An inactive one is still listed,
      // only in grey, so the player can see what the switch would bring.
      if (kinds[i] == 0 || values[i] == 0 || d.SoulLevel == 0) continue;
      std::string name;
      GetSkillBonusName(kinds[i], name);
      t4 += "\\" + name + N(values[i]) + ((forceActive || SkillBonusActive()) ? kBonus : kGrey);
    }
  }

  // Adds the "set not active" line when the item's name occurs in the set descriptions but none of
  // those lines begins with the item's current Suit number. A name found in no line gives no text,
  // since the item then belongs to no described set.
  void SetLine(bool clothes) {
    std::string base = d.Name.Str();
    if (clothes) {
      // Clothes are looked up without their bracketed suffix, so "Robe(M)" is searched as "Robe".
      // The name is cut only if both brackets are present.
      const auto open = base.find('(');
      if (open != std::string::npos && base.find(')') != std::string::npos) base = base.substr(0, open);
    }
    if (!g_sources.EqualSuitDescs) return;
    bool mentioned = false;
    for (const std::string& raw : *g_sources.EqualSuitDescs) {
      const std::string line = TrimText(raw);
      if (line.empty() || line[0] == ';') continue;
      // This is a substring search, so a short name also matches inside a longer one.
      if (line.find(base) == std::string::npos) continue;
      mentioned = true;
      // The set number stands before the first comma, semicolon or tab; without one of these the
      // whole line is taken. The first line whose number equals Suit means the set is active and
      // ends the search with nothing written.
      const auto end = line.find_first_of(",;\t");
      const std::string head = TrimText(line.substr(0, end));
      if (ParseIntDef(head, 0) == d.Suit) return;
    }
    if (mentioned) t2 += "\\(未激活套装)$000BFFFF\\";
  }

  // Appends the requirement to t2 and sets usable. Guild, castle, membership, reborn and
  // reputation conditions are only displayed and count as met, because nothing here tests them
  // against the character. An unlisted NeedKind leaves usable alone; both callers set it to false
  // beforehand, so such an item shows as unusable.
  void Requirement() {
    const int32_t n = d.NeedValue;
    const uint16_t r = d.NeedRebirth;
    const auto& st = ch.Stats;
    const bool levelOk = st.Level >= n;
    switch (d.NeedKind) {
      case 0: case 10: case 11: case 21: case 31: case 41:
        t2 += "需要等级" + Level(n) + "\\";
        usable = levelOk;
        break;
      case 1: t2 += "需要攻击" + N(n) + "\\"; usable = st.DcHigh >= n; break;
      case 2: t2 += "需要魔法力" + N(n) + "\\"; usable = st.McHigh >= n; break;
      case 3: t2 += "需要精神力" + N(n) + "\\"; usable = st.ScHigh >= n; break;
      case 4: t2 += "需要刺术" + N(n) + "\\"; usable = st.CcHigh >= n; break;
      case 5: t2 += "需要重生等级" + N(n) + "\\"; usable = true; break;
      case 6: t2 += "行会成员专用"; usable = true; break;
      case 7: t2 += "王城成员专用"; usable = true; break;
      case 8: t2 += "会员专用"; usable = true; break;
      case 9: t2 += "需要转生等级" + N(r) + "\\"; usable = rebirthLevel >= r; break;
      case 50: t2 += "需要重生+等级" + N(n) + "\\"; usable = true; break;
      case 51: t2 += "需要重生+攻击" + N(n) + "\\"; usable = true; break;
      case 52: t2 += "需要重生+魔法力" + N(n) + "\\"; usable = true; break;
      case 53: t2 += "需要重生+精神力" + N(n) + "\\"; usable = true; break;
      case 54: t2 += "需要重生+刺术" + N(n) + "\\"; usable = true; break;
      case 55: t2 += "需要重生+声望点" + N(n) + "\\"; usable = true; break;
      case 56: t2 += "需要声望点" + N(n) + "\\"; usable = true; break;
      case 60: t2 += "行会掌门专用"; usable = true; break;
      case 70: t2 += "王城城主专用"; usable = true; break;
      // Membership packs two numbers into NeedValue: 0x00030002 means type 2 and level 3. Kinds 81
      // and 82 differ only in whether the type is shown as an exact or a minimum value.
      case 81:
        t2 += "会员类型 =" + N(Lo(n)) + "会员等级 >=" + N(Hi(n)) + "\\";
        usable = true;
        break;
      case 82:
        t2 += "会员类型 >=" + N(Lo(n)) + "会员等级 >=" + N(Hi(n)) + "\\";
        usable = true;
        break;
      case 91: case 94: case 97:
        t2 += "需要等级" + Level(n) + "\\需要转生等级:" + N(r) + "级\\";
        usable = levelOk && rebirthLevel >= r;
        break;
      // These kinds and the next group add a minimum rebirth count, 1 and 2, to the level and
      // rebirth-level tests; the group above checks no count.
      case 92: case 95: case 98:
        t2 += "需要等级" + Level(n) + "\\需要转生等级:一转" + N(r) + "级\\";
        usable = levelOk && rebirthLevel >= r && rebirthCount >= 1;
        break;
      case 93: case 96: case 99:
        t2 += "需要等级" + Level(n) + "\\需要转生等级:二转" + N(r) + "级\\";
        usable = levelOk && rebirthLevel >= r && rebirthCount >= 2;
        break;
      default:
        break;
    }
  }

  // For books StackMax holds the required level, or the required rebirth level when Variant is 1,
  // and Shape names the class. t3 and t4 are assigned, not appended. With another Variant only the
  // weight is written and usable keeps the true it was given by BuildItemHint.
  void SkillBook() {
    t2 += W();
    if (d.Variant == 0) {
      t4 = "需要等级" + Level(d.StackMax);
      usable = false;
      static const char* const kNames[6] = {"武士秘籍", "法师秘籍", "道士秘籍", "刺客秘籍", nullptr, "合击技能"};
      // Must come before the table lookup: entry 4 is null and there is none above 5. Leaving here
      // keeps usable false.
      if (d.Shape > 5 || d.Shape == 4) return;
      t3 = kNames[d.Shape];
      // Shape 5 is open to each job; for 0..3 the shape equals the job number.
      const bool jobOk = d.Shape == 5 || ch.Job == d.Shape;
      usable = jobOk && ch.Stats.Level >= d.StackMax;
    } else if (d.Variant == 1) {
      t4 = "需要转生等级" + N(d.StackMax);
      // In this variant NeedKind is not a requirement kind but the rebirth count that the final
      // test compares with.
      if (d.NeedKind != 0) t4 += "并且需要" + N(d.NeedKind) + "转";
      usable = false;
      bool jobOk = false;
      switch (d.Shape) {
        case 0: t3 = "武术秘籍"; jobOk = ch.Job == 0; break;
        case 1: t3 = "法师秘籍"; jobOk = ch.Job == 1; break;
        case 2: t3 = "道术秘籍"; jobOk = ch.Job == 2; break;
        case 3: t3 = "刺客秘籍"; jobOk = ch.Job == 3; break;
        case 95: t3 = "秘族英雄可学习"; jobOk = true; break;
        case 96: t3 = "晨曦门英雄可学习"; jobOk = true; break;
        case 97: t3 = "主体可学习"; jobOk = true; break;
        case 98: t3 = "英雄可学习"; jobOk = true; break;
        case 99: t3 = "战士、魔法师、道士、刺客\\均可学习"; jobOk = true; break;
        // An unknown shape returns before the test below, so the book stays unusable.
        default: return;
      }
      usable = jobOk && rebirthLevel >= d.StackMax && rebirthCount >= d.NeedKind;
    }
  }

  // Weapons and clothes share this order of lines, but not the meaning of Ac, Mac and SoulMax: on
  // a weapon they carry accuracy, luck, speed, curse and the blade-soul limit. That is why defence
  // pairs and the dodge line are left out for weapons.
  void WeaponOrClothes(bool weapon) {
    usable = false;
    if (d.SoulLevel != 0) {
      t2 += "\\" + N(d.SoulLevel) + "级　^" + N(item.Value) + "/" + N(d.SoulExpMax);
      if (weapon) t2 += "\\刀魂　^" + N(item.SoulValue) + "/" + N(d.SoulMax);
      t2 += "\\~";
      // The right-click hint is shown only with a usable first skill bonus and only for the
      // player's or hero's item, the two cases that have a switch.
      if (weapon && d.SkillBonus1Kind != 0 && d.SkillBonus1Value != 0) {
        if (who == 1 || who == 2) {
          const bool on = who == 1 ? BladeSoulOn : HeroBladeSoulOn;
          t2 += on ? "(点击右键关闭刀魂)$00B3B3B3\\" : "(点击右键开启刀魂)$00B3B3B3\\";
        }
      }
    }
    Requirement();
    if (!weapon && (d.Kind == 10 || d.Kind == 11)) SetLine(true);
    t2 += W() + "\\持久" + D();
    RefineLine();
    if (!weapon) DefencePairs(P());
    AttackPairs(P());

    // Both suit tables run parallel to kSuperNames: suit 15 on a weapon and suit 13 on clothes
    // both sit at index 6 and print the same skill. Keep the three arrays equal in length and
    // order.
    static const uint16_t kWeaponSuits[8] = {1, 2, 3, 4, 5, 6, 15, 16};
    static const uint16_t kClothesSuits[8] = {7, 8, 9, 10, 11, 12, 13, 14};
    static const char* const kSuperNames[8] = {"超级烈火", "超级野蛮", "超级火墙", "超级冰咆哮",
                                          "超级施毒术", "超级神兽", "超级旋风腿", "超级火镰"};
    const uint16_t* suits = weapon ? kWeaponSuits : kClothesSuits;
    for (int i = 0; i < 8; ++i)
      if (d.Suit == suits[i]) t3 += std::string("\\") + kSuperNames[i] + " lv +1" + kSuper;

    const unsigned sep = (weapon ? (kWeaponStr | kAcHi | kAcLo | kMacHi | kMacLo) : kAnyStr) | kHpMp |
                         kBonusBytes | kSoulMax;
    // The separator has to be decided before Gems and the bonus lines below append to t4.
    if (NeedsSeparator(d, sep)) t4 += "~";
    Gems();

    const char* c = C();
    if (weapon) {
      const int s = d.Strength;
      if (s >= 1 && s <= 10) Bonus("强度+", s, c);
      HolyLines(c);
      Bonus("准确+", Hi(d.Ac), c);
      // Speed is split at 10: 1..10 print as a minus of that size, higher values as a plus counted
      // from 10. So 4 gives -4 and 13 gives +3.
      const uint16_t speed = Hi(d.Mac);
      if (speed != 0) {
        if (speed < 11)
          Bonus("攻击速度-", speed, c);
        else
          Bonus("攻击速度+", speed - 10, c);
      }
      Bonus("幸运+", Lo(d.Ac), c);
      Bonus("诅咒+", Lo(d.Mac), c);
    } else {
      ClothesLuck(c);
    }
    HpMpBonus(c);
    BonusList(!weapon, true, c);
    if (weapon) SkillBonusLines(false);
    Sockets(weapon ? "[武器]" : "[衣服]");
  }

  // Handles the worn accessories. The switch in the middle exists because each group of kinds
  // reads the halves of Ac and Mac differently; each case therefore chooses its own separator mask
  // before printing them. Attack, gems, holiness and the common bonuses follow for each group.
  void Jewellery() {
    usable = false;
    // For these shapes of kind 30 Dura is shown as a hunger meter, so the ordinary durability line
    // is suppressed further down.
    const bool pet = d.Kind == 30 && d.Shape >= 51 && d.Shape <= 100;
    if (d.SoulLevel != 0) {
      t2 += N(d.SoulLevel) + "级　^" + N(item.Value) + "/" + N(d.SoulExpMax);
      if (pet) t2 += "\\饥饿　^" + N(item.Dura) + "/" + N(item.DuraMax);
      t2 += "\\~";
    } else if (pet) {
      // With no SoulLevel such an item is reported as not activated, but its hunger is still
      // shown.
      t2 += std::string("(状态):未激活") + kGrey + "\\" + "\\饥饿　^" + N(item.Dura) + "/" + N(item.DuraMax) + "\\~";
    }
    if ((d.Kind == 22 || d.Kind == 23) && d.SkillBonus1Kind != 0)
      t2 += "结婚戒指$000707E9\\双击传送到配偶身边$000707E9\\";
    Requirement();
    switch (d.Kind) {
      case 15: case 16: case 19: case 20: case 21: case 22: case 23: case 24:
      case 26: case 30: case 52: case 54: case 62: case 64:
        SetLine(false);
        break;
      default:
        break;
    }
    t2 += W();
    if (!pet) t2 += "\\持久" + D();
    RefineLine();

    const char* c = C();
    const char* p = P();
    const unsigned common = kHoly | kHpMp | kBonusBytes | kSoulMax;
    switch (d.Kind) {
      case 19: case 53: case 119: case 153:
        if (NeedsSeparator(d, common | kAcHi | kMacHi | kMacLo)) t4 += "~";
        // Two sources are summed into one percentage: a high word of 3 and MagicEvasion 2 print as
        // 5%.
        if (Hi(d.Ac) != 0 || d.MagicEvasion != 0)
          t4 += "魔法躲避+" + N(Hi(d.Ac) + d.MagicEvasion) + "%" + c + "\\";
        Bonus("诅咒+", Lo(d.Mac), c);
        Bonus("幸运+", Hi(d.Mac), c);
        break;
      case 20: case 24: case 120: case 124:
        if (NeedsSeparator(d, common | kAcHi | kMacHi)) t4 += "~";
        Bonus("准确+", Hi(d.Ac), c);
        Bonus("敏捷+", Hi(d.Mac), c);
        break;
      case 21: case 23: case 121: case 123:
        if (NeedsSeparator(d, common | kAcHi | kAcLo | kMacHi | kMacLo)) t4 += "~";
        // The stored value counts tens of percent; the literal 0 after the number does the
        // scaling, so 3 reads as 30%. The recovery line works the same way.
        if (Hi(d.Ac) != 0) t4 += "毒物躲避+" + N(Hi(d.Ac)) + "0%" + c + "\\";
        if (Hi(d.Mac) != 0) t4 += "中毒恢复+" + N(Hi(d.Mac)) + "0%" + c + "\\";
        Bonus("攻击速度+", Lo(d.Ac), c);
        Bonus("攻击速度-", Lo(d.Mac), c);
        break;
      case 52: case 54: case 152: case 154: {
        if (NeedsSeparator(d, common | kVariant)) t4 += "~";
        // The labels here carry no leading line break, so each pair is built apart and closed with
        // a break only when it produced text.
        std::string pair;
        Pair(pair, "防御", d.Ac, d.AcBonus, p);
        if (!pair.empty()) t3 += pair + "\\";
        pair.clear();
        Pair(pair, "魔御", d.Mac, d.MacBonus, p);
        if (!pair.empty()) t3 += pair + "\\";
        Bonus("负重+", d.Variant, c);
        break;
      }
      case 55: case 155:
        HpMpLines();
        if (d.Variant != 0) t4 += "魔血值+" + N(d.Variant) + "\\";
        if (NeedsSeparator(d, kHoly | kBonusBytes)) t4 += "~";
        DefencePairs(p);
        break;
      case 63: case 163:
        if (NeedsSeparator(d, common | kAcHi | kAcLo | kMacHi | kMacLo)) t4 += "~";
        Bonus("体力值+", Lo(d.Ac), c);
        Bonus("魔法值+", Hi(d.Ac), c);
        Bonus("诅咒+", Lo(d.Mac), c);
        Bonus("幸运+", Hi(d.Mac), c);
        break;
      default:
        if (d.Kind == 30 && d.Variant != 0) t4 += "魔血值+" + N(d.Variant) + "\\";
        if (NeedsSeparator(d, common)) t4 += "~";
        DefencePairs(p);
        break;
    }
    AttackPairs(p);
    Gems();
    HolyLines(c);
    const bool k55 = d.Kind == 55;
    if (!k55) HpMpBonus(c);
    // Kind 55 has already shown HpMp and SoulMax through HpMpLines, hence neither the HP/MP bonus
    // nor the dodge line is repeated for it.
    BonusList(!k55, d.Kind != 19 && d.Kind != 53, c);
    Sockets("[首饰]");
  }

  void Container() {
    t2 += W();
    // Here Dura is the fill level. This assigns t3, so it must stay ahead of the defence and
    // attack pairs, which append to it.
    t3 = "容量:" + N(item.Dura) + "/" + N(item.DuraMax);
    RefineLine();
    if (d.Variant != 0) t4 += "魔血值+" + N(d.Variant) + "\\";
    const char* p = P();
    DefencePairs(p);
    AttackPairs(p);
    if (NeedsSeparator(d, kAnyStr | kHpMp | kBonusBytes | kSoulMax)) t4 += "~";
    Gems();
    const char* c = C();
    ClothesLuck(c);
    HpMpBonus(c);
    BonusList(true, true, c);
  }

  void Crystal() {
    // Crystals reuse Dura: with Shape 0 it is the level, otherwise the class code for the switch
    // below, and DuraMax is then the level that can be infused.
    if (d.Shape == 0) {
      t2 += W() + "\\等级:" + Level(item.Dura) + kCount;
      return;
    }
    const std::string name = d.Name.Str();
    // The two special crystals are recognised by exact name, so renaming them in the item data
    // would send them down the ordinary branch.
    const bool weaponCrystal = name == "武器晶石";
    const bool gemCrystal = name == "宝石晶石";
    if (d.SoulLevel != 0) {
      t2 += "\\" + N(d.SoulLevel) + "级　^" + N(item.Value) + "/" + N(d.SoulExpMax);
      if (weaponCrystal)
        t2 += "\\刀魂　^" + N(item.SoulValue) + "/" + N(d.SoulMax) + "\\~" + "(需镶嵌武器可开刀魂)$00B3B3B3\\";
      else
        t2 += "\\~";
    }
    const char* cls = nullptr;
    // One- and two-digit codes can mean the same class, such as 2 and 21. An unknown code leaves
    // cls null and the infusion line is omitted.
    switch (item.Dura) {
      case 0: cls = "级,全职业.$000BFFFF\\"; break;
      case 1: case 11: cls = "级,战.$000BFFFF\\"; break;
      case 2: case 21: cls = "级,法.$000BFFFF\\"; break;
      case 3: case 31: cls = "级,道.$000BFFFF\\"; break;
      case 4: case 41: cls = "级,刺.$000BFFFF\\"; break;
      case 10: cls = "级,战法道.$000BFFFF\\"; break;
      default: break;
    }
    if (cls) t2 += "晶石可注" + Level(item.DuraMax) + cls;
    t2 += W();
    RefineLine();
    if (!weaponCrystal && !gemCrystal) {
      t3.clear();
      DefencePairs("");
    } else if (gemCrystal) {
      HpMpLines();
    }
    AttackPairs("");
    if (NeedsSeparator(d, kAnyStr | kHpMp | kBonusBytes | kSoulMax)) t4 += "~";
    Gems();
    // Fixed colour instead of C(), because Dura is no wear value here and a class code of 0 must
    // not grey the bonuses.
    HpMpBonus(kBonus);
    BonusList(!gemCrystal, true, kBonus);
    // A crystal has no switch of its own, so its skill bonuses are forced to the active colour.
    SkillBonusLines(true);
    Sockets("[首饰]");
  }

  void Stone() {
    if (d.Shape == 0) {
      t2 += "\\数量" + N(item.Dura) + kCount;
      if (d.StackMax > 1) t4 = kSplitHint;
      return;
    }
    // Variant counts from 0 and the displayed level from 1: Variant 2 is a level 3 stone.
    t2 += "\\数量" + N(item.Dura) + kCount + "\\等级:" + N(d.Variant + 1) + "级宝石" + "$00ECEC00";
    t3 += "~可以镶嵌物品:$0000ECEC\\";
    struct Place {
      const char* name;
      uint16_t field;
    };
    // The test is inverted: a zero word means the stone fits that place, a non-zero one excludes
    // it. The entries holding only a line break have a constant 0 so that they print in each case
    // and keep the rows apart.
    const Place places[] = {{"武器、", Lo(d.Ac)},  {"项链、", Hi(d.Mac)}, {"手镯、", Hi(d.Dc)},
                            {"戒指、", Lo(d.Mc)},  {"\\", 0},            {"衣服、", Hi(d.Ac)},
                            {"腰带、", Hi(d.Mc)},  {"鞋子、", Lo(d.Sc)},  {"宝珠、", Hi(d.Sc)},
                            {"\\", 0},            {"勋章、马牌、", Lo(d.Mac)}, {"头盔、斗笠、", Lo(d.Dc)},
                            {"\\", 0},            {"生肖、", Lo(d.Cc)},  {"\\", 0}};
    for (const Place& pl : places)
      if (pl.field == 0) t3 += pl.name;
    std::string attrs;
    // Shape 251 takes its text from the level table; other shapes are decoded by GetStoneAttrText,
    // with Strength and the low byte of Refine as the gains per level.
    if (d.Shape == 251)
      GetMosaicLevelText(static_cast<uint8_t>(d.Variant & 0xFF), kGem, attrs);
    else
      GetStoneAttrText(static_cast<uint8_t>(d.Shape), d.Variant + 1, static_cast<uint8_t>(d.Strength),
                       static_cast<uint8_t>(d.Refine & 0xFF), attrs);
    t3 += attrs;
    if (d.StackMax > 1) t4 = std::string("\\~") + (kSplitHint + 1);
  }

  // Chooses the layout by Kind. Kinds sharing a case share the meaning of their fields, so a new
  // kind belongs in a case only if Dura, Ac, Mac and Variant are used alike; unlisted kinds show
  // just their weight.
  void KindBranch() {
    const std::string split = kSplitHint;
    switch (d.Kind) {
      case 0:
        if (d.Shape < 3) {
          if (d.Ac != 0) t2 += "\\+" + N(static_cast<int32_t>(d.Ac)) + "HP";
          if (d.Mac != 0) t2 += "\\+" + N(static_cast<int32_t>(d.Mac)) + "MP";
        }
        t2 += W();
        if (d.StackMax > 1) t3 = split;
        break;
      case 1: case 2: case 3:
        t2 += W();
        if (d.Variant == 9) {
          t3 = "可累计修复持久" + N(Round(item.Dura / 100.0)) + "点";
        } else if (d.Variant == 21) {
          t3 = "容量:" + ((d.Kind == 2 && d.Refine == 56) ? Hundredths(item.Dura, item.DuraMax) : D());
        } else if (d.Variant == 22) {
          t3 = "容量:" + D();
        }
        // Runs after the Variant tests on purpose: for kind 2 with a low Shape it replaces the
        // capacity text set above with a use count.
        if (d.Kind == 2 && d.Refine != 56 && d.Shape < 3) t3 = "使用:" + D() + "次";
        if ((d.Kind == 1 || d.Kind == 3) && d.StackMax > 1) t3 += split;
        break;
      case 4: SkillBook(); break;
      case 5: case 6: case 105: case 106: WeaponOrClothes(true); break;
      case 7: {
        static const char* const kLabels[4] = {"次数:", "HP:", "MP:", "HPMP:"};
        // Guards the four-entry label table; larger shapes leave before even the weight is
        // written.
        if (d.Shape > 3) break;
        t2 += W();
        t3 = kLabels[d.Shape] + D() + (d.Shape == 0 ? "次" : "万");
        break;
      }
      case 8: t2 += "品质" + N(d.Ac); break;
      case 10: case 11: case 110: case 111: WeaponOrClothes(false); break;
      case 15: case 16: case 18: case 19: case 20: case 21: case 22: case 23: case 24:
      case 26: case 30: case 52: case 53: case 54: case 55: case 56: case 61: case 62:
      case 63: case 64: case 115: case 116: case 119: case 120: case 121: case 122:
      case 123: case 124: case 126: case 130: case 152: case 153: case 154: case 155:
      case 156: case 162: case 163: case 164:
        Jewellery();
        break;
      case 17: case 31:
        t2 += W() + "\\数量" + N(item.Dura) + kCount;
        if (d.StackMax > 1) t3 = split;
        break;
      case 25:
        if (d.Shape == 9) {
          Container();
        } else {
          t2 += W();
          t3 = (d.Shape == 10 || d.Shape == 11 ? "持久:" : "数量:") + Hundredths(item.Dura, item.DuraMax);
        }
        break;
      case 40:
        t2 += W();
        if (d.Refine >= 1 && d.Refine <= 6)
          t3 = "品质" + D();
        else
          t2 += "\\品质" + D();
        break;
      case 42: t2 += W() + "\\药材"; break;
      case 43: t2 += W() + "\\纯度" + N(Round(item.Dura / 1000.0)); break;
      case 45: Stone(); break;
      case 46: Crystal(); break;
      case 48: t2 += W(); t3 = "双击打开宝箱"; break;
      case 49: t2 += W(); t3 = "开启宝箱钥匙，\\移动到宝箱内即可"; break;
      case 50: case 51:
        t2 += W();
        // Value counts single points and StackMax units of 10000: StackMax 50 is full at exactly
        // 500000. Variant must also be 1, otherwise the progress text is shown. Progress divides
        // without rounding up, so 499999 reads 49/50.
        if (static_cast<uint32_t>(d.StackMax) * 10000 == item.Value && d.Variant == 1)
          t3 = "经验值已蓄满(" + N(item.DuraMax) + "万)\\双击释放";
        else
          t3 = "累积经验:" + N(item.Value / 10000) + "/" + N(d.StackMax) + "万";
        break;
      case 65: {
        t2 += W();
        const uint32_t c = static_cast<uint32_t>(d.StackMax) * 100;
        // The limit is StackMax times 100. The unsealed state is shown only on a full item with
        // Variant 2; a partly filled one reads as sealed whatever its Variant.
        if (c == item.Value) {
          t3 = "灵气:" + N(item.Value) + "/" + N(c) + "(满)";
          t4 = d.Variant == 2 ? "状态:已解封" : "状态:未解封";
        } else {
          t3 = "灵气:" + N(item.Value) + "/" + N(c) + "点";
          t4 = "状态:未解封";
        }
        break;
      }
      case 66:
        t2 += W();
        if (d.Variant == 3) t3 = "高级";
        if (d.Variant == 2) t3 = "中级";
        if (d.Variant == 1) t3 = "初级";
        t4 = "能量:" + N(item.Value) + "/" + N(static_cast<int64_t>(d.StackMax) * 100);
        break;
      default:
        t2 += W();
        break;
    }
  }

  // Runs for each kind, appending the name-based description and up to two extra attributes to t4.
  // An attribute is looked up by its kind number written as text, and one with no description adds
  // nothing.
  void Tail() {
    if (!FilterItemDescs.empty()) {
      std::string desc;
      GetFilterItemDesc(d.Name.Str(), desc);
      t4 += desc;
    }
    if (AttrDescs.empty()) return;
    for (int i = 0; i < 2; ++i) {
      std::string desc;
      GetAttrDesc(N(d.ExtraAttrKind[i]), desc);
      if (!desc.empty()) t4 += FillAttrDesc(desc, d.ExtraAttrValue[i]);
    }
  }
};

}  // namespace

// While true, the two formatters below drop the "/max" part. They read it on each call, so it has
// to be set before the hint is built.
bool GoodsHintShort = false;

void SetItemHintSources(const ItemHintSources& sources) { g_sources = sources; }
const ItemHintSources& ItemHintSourcesSet() { return g_sources; }

// Value 12345 with Max 20000 gives "12/20", or just "12" in the short form. FormatHundredths
// differs only in its divisor.
void FormatThousandths(int32_t Value, int32_t Max, std::string& S) {
  S = N(Round(Value / 1000.0));
  if (!GoodsMenu()) S += "/" + N(Round(Max / 1000.0));
}

void FormatHundredths(int32_t Value, int32_t Max, std::string& S) {
  S = N(Round(Value / 100.0));
  if (!GoodsMenu()) S += "/" + N(Round(Max / 100.0));
}

// Kinds 16..225 hold two attributes in base 15: 47 is 3 * 15 + 2, so label 3 comes first with Step
// and label 2 second with Step2. Other kinds hold one attribute and use Step alone; those without
// a label still print the number. Each amount is level times step, so level 4 with step 5 adds 20.
void GetStoneAttrText(uint8_t Kind, int32_t Level, uint8_t Step, uint8_t Step2, std::string& S) {
  static const char* const kLabels[15] = {"",          "暴击+",     "合击攻击力+", "魔法准确+", "魔法躲避+",
                                          "怒气回复+", "PK爆率+",   "怪物爆率+",   "护体神盾+", "物理防御+",
                                          "魔法防御+", "攻击力+",   "魔法力+",     "道术力+",   "刺术力+"};
  // Only the low byte of the level counts, so 256 acts as 0.
  const int l = Level & 0xFF;
  if (Kind < 16 || Kind > 225) {
    std::string label;
    if (Kind >= 1 && Kind <= 14) label = kLabels[Kind];
    if (Kind == 252) label = "技能伤害+";
    if (Kind == 253) label = "技能抵抗+";
    if (Kind == 254) label = "暴击+";
    if (Kind == 255) label = "合击攻击力+";
    S = label + N(l * Step) + kBonus + "\\";
    return;
  }
  const int a = Kind / 15, b = Kind % 15;
  // The quotient can reach 15 at kind 225, one past the table, so it is tested before indexing. A
  // remainder of 0 likewise stands for no attribute.
  const std::string first = a == 15 ? "无" : kLabels[a];
  const std::string second = b == 0 ? "无" : kLabels[b];
  S = first + N(l * Step) + kBonus + "\\" + second + N(l * Step2) + kBonus + "\\";
}

// Leaves out zero days, hours and minutes but keeps the seconds: 93784 becomes 1 day, 2 hours, 3
// minutes, 4 seconds. Negative input counts as 0, so an expired item shows 0 seconds.
std::string FormatTimeLeft(int32_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  const int32_t minutes = Seconds / 60;
  const int32_t days = minutes / 1440, hours = (minutes / 60) % 24, mins = minutes % 60;
  std::string s;
  if (days > 0) s += N(days) + "天";
  if (hours > 0) s += N(hours) + "时";
  if (mins > 0) s += N(mins) + "分";
  return s + N(Seconds % 60) + "秒 ";
}

void BuildItemHint(std::string& Title, std::string& Text2, std::string& Text3, std::string& Text4,
                   std::string& Text5, bool& Usable, int Who) {
  // An invalid Who or a missing actor returns before anything is cleared, so the caller's texts
  // and Usable stay as they were.
  if (Who < 1 || Who > 3) return;
  const TActor* actor = Who == 2 ? HeroActor : PlayerActor;
  if (!actor) return;
  Title.clear();
  Text2.clear();
  Text3.clear();
  Text4.clear();
  Usable = true;
  // Works on a copy, which the Builder then refers to; later changes to the hint globals do not
  // reach this build.
  const TGameItem item = Who == 2 ? HeroHintItem : HintItem;
  // An empty item leaves the cleared texts and Usable true. A failed character read below ends the
  // same way, since the title is written only after it.
  if (ItemIsEmpty(item)) return;
  HintCharacter ch;
  if (!g_sources.ReadActor || !g_sources.ReadActor(actor, ch)) return;
  Title = "~" + item.Def.Name.Str() + "\\";

  const TItemDef& d = item.Def;
  if (d.LockState == 1 || d.LockState == 2) {
    Text2 += d.LockState == 1 ? "(灵印:装备属性被保护)" : "(限时物品:时间到期后消失)";
    Text2 += std::string(kGreen) + "\\";
    // The time left is fixed when the text is built; a running countdown needs the hint to be
    // built again.
    Text2 += "\\剩时:" + FormatTimeLeft(SecondsUntil(d.LockUntil, Now())) + kGreen + "\\";
  }
  if (d.Bound == 1) Text2 += "(永久绑定)$00FF00\\";

  // Positional initialisation: the order must match the member declarations of Builder, where
  // several neighbours have the same type and a swap would still compile.
  Builder b{item,
            d,
            Who,
            ch,
            Who == 2 ? HeroRebirthLevel : RebirthLevel,
            Who == 2 ? HeroRebirthCount : RebirthCount,
            Text2,
            Text3,
            Text4,
            Text5,
            Usable};
  // Must precede Tail: some branches assign t4, which would wipe out descriptions appended
  // earlier.
  b.KindBranch();
  b.Tail();
}
