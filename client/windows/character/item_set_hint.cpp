/*
 * Finds the hovered item's line in the set table, counts how many parts of that set are worn and
 * turns the line into the text of the second hint box. Both BuildSetHint overloads go through
 * SetHintFor, which filters by kind and picks the equipment array for Who, and on to SetHintText,
 * which does the matching. Colours are appended to the split fields first and the fields joined
 * afterwards, so the count must be final before the bonuses are judged. A viewed player's
 * equipment is reached through two pointers that SetViewedPlayerEquipment has to set beforehand.
 */
#include "client/windows/character/item_set_hint.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "client/state/client_globals.h"
#include "client/state/world_values.h"
#include "client/windows/bar_overlay.h"
#include "client/windows/character/bag_services.h"
#include "shared/number_helpers.h"

namespace {

constexpr int kFields = 21;
// Equipment slot of each part field (fields 4 to 14).
constexpr std::array<int, 11> kPartSlots = {0, 2, 13, 4, 3, 6, 5, 8, 7, 10, 11};
// Zero-based indexes into a split line: parts at 3 to 13, five bonuses at 14 to 18, then the skill
// and extra lines. Before them come the set number at 0, the part total at 1 and the title at 2.
constexpr int kFirstPart = 3, kFirstBonus = 14, kSkillLine = 19, kExtraLine = 20;

constexpr const char* kTitleColour = "$000BFFFF";
constexpr const char* kWornColour = "$0063F876";
constexpr const char* kBonusColour = "$00EFB110";
constexpr const char* kSkillColour = "$0093B5D7";
constexpr const char* kExtraColour = "$00FAFAFA";

// Suit numbers of the item in slot 1 (Weapon) and slot 0 (Dress) that each add one to the level
// shown for the named skill.
struct TBoostSkill {
  const char* Name;
  uint16_t Weapon;
  uint16_t Dress;
};
constexpr TBoostSkill kBoostSkills[] = {
    {"超级烈火", 1, 7},    {"超级野蛮", 2, 8},  {"超级火墙", 3, 9},     {"超级冰咆哮", 4, 10},
    {"超级施毒术", 5, 11}, {"超级神兽", 6, 12}, {"超级旋风腿", 15, 13}, {"超级火镰", 16, 14},
};

// Borrowed pointers that are read again for each hint, so what they point to must outlive them or
// be replaced here first.
const TGameItem* g_viewed_equip = nullptr;
const uint8_t* g_viewed_mode = nullptr;

// A line with too few commas leaves the remaining fields empty; text after a 21st comma is
// dropped.
std::array<std::string, kFields> SplitFields(const std::string& line) {
  std::array<std::string, kFields> f;
  size_t start = 0;
  for (int i = 0; i < kFields; ++i) {
    const size_t comma = line.find(',', start);
    f[i] = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return f;
}

// The name a worn or hovered item is looked up by: for a dress whose name
// holds both brackets, the part before "(".
std::string LookupName(const TGameItem& item, bool dress) {
  std::string name = ItemName(item);
  if (dress) {
    const size_t open = name.find('(');
    if (open != std::string::npos && name.find(')') != std::string::npos) name.resize(open);
  }
  return name;
}

// The one or two leading digits of a bonus line; Default without any.
int LeadingNumber(const std::string& line, int Default) {
  // Stops after two digits, so a line starting with "3" gives 3 and one starting with "120" gives
  // 12.
  size_t n = 0;
  while (n < line.size() && n < 2 && line[n] >= '0' && line[n] <= '9') ++n;
  return n == 0 ? Default : ParseIntDef(line.substr(0, n), Default);
}

}  // namespace

bool IsSetHintKind(int Kind) {
  static constexpr int kKinds[] = {10, 11, 15, 16, 19, 20, 21, 22, 23, 24, 26, 30, 52, 54, 62, 64};
  return std::find(std::begin(kKinds), std::end(kKinds), Kind) != std::end(kKinds);
}

void SetViewedPlayerEquipment(const TGameItem* Equip, const uint8_t* Mode) {
  g_viewed_equip = Equip;
  g_viewed_mode = Mode;
}

std::string SetHintText(const std::vector<std::string>& Table, const TGameItem& Item, const TGameItem* Equip, int Who,
                        int ViewedMode) {
  if (!Equip || ItemIsEmpty(Item)) return {};
  const std::string hovered = LookupName(Item, Item.Def.Kind == 10 || Item.Def.Kind == 11);
  std::array<std::string, kFields> f;
  bool found = false;
  for (const std::string& line : Table) {
    if (line.empty() || line[0] == ';') continue;
    f = SplitFields(line);
    // The name is searched in the whole line, so lines that share a suit number are told apart by
    // the items they list; the first match wins.
    if (ParseIntDef(f[0], 0) == Item.Def.Suit && line.find(hovered) != std::string::npos) {
      found = true;
      break;
    }
  }
  if (!found) return {};
  const int setNumber = ParseIntDef(f[0], 0);

  auto wornMatches = [&](int slot, const std::string& field) {
    const TGameItem& worn = Equip[slot];
    if (field.empty() || ItemIsEmpty(worn) || worn.Def.Suit != setNumber) return false;
    const std::string name = LookupName(worn, slot == 0);
    // A substring test, so one part field can list several names for the same slot.
    return !name.empty() && field.find(name) != std::string::npos;
  };
  int count = 0;
  for (size_t p = 0; p < kPartSlots.size(); ++p) {
    std::string& field = f[kFirstPart + p];
    if (wornMatches(kPartSlots[p], field)) {
      ++count;
      field += kWornColour;
    }
  }
  for (int b = kFirstBonus; b < kFirstBonus + 5; ++b) {
    // With 3 parts worn, a bonus starting with "3" is coloured and one starting with "5" is not;
    // one without a number needs a single part.
    if (!f[b].empty() && count >= LeadingNumber(f[b], 1)) f[b] += kBonusColour;
  }
  const bool tail = Who == 1 || (Who == 3 && ViewedMode != 1 && ViewedMode != 2);
  if (tail && !f[kExtraLine].empty() && count >= LeadingNumber(f[kExtraLine], 1)) f[kExtraLine] += kExtraColour;
  if (tail && !f[kSkillLine].empty()) {
    std::string& line = f[kSkillLine];
    if (count < LeadingNumber(line, 1)) {
      line += "1";
    } else {
      int boost = 0;
      for (const TBoostSkill& s : kBoostSkills) {
        if (line.find(s.Name) == std::string::npos) continue;
        if (!ItemIsEmpty(Equip[1]) && Equip[1].Def.Suit == s.Weapon) ++boost;
        if (!ItemIsEmpty(Equip[0]) && Equip[0].Def.Suit == s.Dress) ++boost;
        break;
      }
      // No matching suit shows "1", one shows "2(+1)" and both show "3(+2)"; only the first skill
      // name found in the line counts.
      line += boost == 0 ? std::string("1") + kSkillColour
                         : std::to_string(boost + 1) + "(+" + std::to_string(boost) + ")" + kSkillColour;
    }
  }

  std::string text = f[2] + "(" + std::to_string(count) + "/" + f[1] + ")" + kTitleColour + "\\";
  for (size_t p = 0; p < kPartSlots.size(); ++p) {
    if (!f[kFirstPart + p].empty()) text += f[kFirstPart + p] + "\\";
  }
  text += std::string("~【套装属性】") + kTitleColour + "\\";
  for (int b = kFirstBonus; b < kFirstBonus + 5; ++b) {
    if (!f[b].empty()) text += f[b] + "\\";
  }
  if (tail) {
    if (!f[kSkillLine].empty()) text += f[kSkillLine] + "\\";
    if (!f[kExtraLine].empty()) text += f[kExtraLine] + "\\";
  }
  return text;
}

namespace {

// The set box's text for Item with the equipment of Who; empty when none shows.
std::string SetHintFor(const TGameItem& Item, int Who) {
  if (!IsSetHintKind(Item.Def.Kind)) return {};
  // An unknown Who, or a viewed player not yet set, gives a null array, for which SetHintText
  // returns an empty text.
  const TGameItem* equip = Who == 1 ? EquipItems : Who == 2 ? HeroEquipItems : Who == 3 ? g_viewed_equip : nullptr;
  const int mode = Who == 3 && g_viewed_mode ? *g_viewed_mode : 0;
  return SetHintText(EqualSuitDescs, Item, equip, Who, mode);
}

}  // namespace

void BuildSetHint(IBagServices& Services, int32_t X, int32_t Y, const TGameItem& Item, int Who, bool Side) {
  const std::string text = SetHintFor(Item, Who);
  if (!text.empty()) Services.ShowSecondHint(Side ? X - 154 : X + 154, Y, text, 0x232323);
}

void BuildSetHint(IBarOverlay& Overlay, int32_t X, int32_t Y, const TGameItem& Item, int Who, bool Side) {
  const std::string text = SetHintFor(Item, Who);
  if (!text.empty()) Overlay.ShowSecondHint(Side ? X - 154 : X + 154, Y, text, 0x232323);
}
