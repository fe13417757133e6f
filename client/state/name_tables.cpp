/*
 * Looks up display texts and base numbers in fixed tables and writes small numbers as text. The
 * functions share only constant tables and keep no state, so they can be called in any order.
 * Their treatment of input outside the tables differs: some leave the caller's string as it was,
 * one empties it, and the id mappings return the number itself.
 */
#include "client/state/name_tables.h"

namespace {

const char* const kSkillBonusNames[22] = {
    "攻杀剑法攻击+", "攻杀剑法暴击+", "半月弯刀攻击+", "半月弯刀暴击+",
    "烈火剑法攻击+", "烈火剑法暴击+", "疾光电影攻击+", "疾光电影暴击+",
    "冰咆哮攻击+",   "冰咆哮暴击+",   "魔法盾+",       "群体治愈术+",
    "灵魂火符攻击+", "灵魂火符暴击+", "召唤术+",       "暴击吸收+",
    "霜月攻击+",     "霜月暴击+",     "炎龙波攻击+",   "炎龙波暴击+",
    "火镰狂舞攻击+", "火镰狂舞暴击+"};

// Single stones 1..14; index 0 unused.
const char* const kStonePrefixes[15] = {
    "",          "(暴击石)[", "(合击石)[", "(魔准石)[", "(魔闪石)[",
    "(怒气石)[", "(掠夺石)[", "(寻宝石)[", "(神盾石)[", "(防御石)[",
    "(魔防石)[", "(攻击石)[", "(魔法石)[", "(道术石)[", "(刺术石)["};
// Single stones 251..255.
const char* const kHighStonePrefixes[5] = {"(神秘石)[", "(绝技石)[", "(御技石)[",
                                           "(致命石)[", "(神力石)["};
// Combined stones: the mark of Kind div 15 and the name of Kind mod 15.
const char* const kComboMarks[16] = {"",   "暴", "合", "准", "闪", "怒", "夺", "寻",
                                     "盾", "御", "护", "攻", "魔", "道", "刺", "无"};
const char* const kComboNames[15] = {"无",     "暴击石", "合击石", "魔准石", "魔闪石",
                                     "怒气石", "掠夺石", "寻宝石", "神盾石", "防御石",
                                     "魔防石", "攻击石", "魔法石", "道术石", "刺术石"};
const char* const kLevelSuffix = "级]";

// Base ids of the skill groups 110-112, 113-115, ... 164-166.
const int kBaseMagicIds[19] = {7, 12, 25, 11, 10, 23, 6, 15, 14, 17,
                               3, 26, 13, 30, 22, 33, 83, 85, 87};

// Indexed by the digit's value, while the units below are indexed by the power of ten, so ones
// have an empty unit.
const char* const kChineseDigits[10] = {"零", "一", "二", "三", "四",
                                        "五", "六", "七", "八", "九"};
const char* const kChineseUnits[4] = {"", "十", "百", "千"};

}  // namespace

void GetSkillBonusName(uint8_t Kind, std::string& S) {
  if (Kind >= 1 && Kind <= 22) S = kSkillBonusNames[Kind - 1];
}

void GetGemText(uint8_t Kind, uint8_t Level, std::string& S) {
  const std::string level = std::to_string(Level);
  if (Kind >= 1 && Kind <= 14) {
    S = std::string(kStonePrefixes[Kind]) + level + kLevelSuffix;
  } else if (Kind >= 251) {
    // Kind is a byte, so Kind - 251 stays within 0..4, the five entries of the table.
    S = std::string(kHighStonePrefixes[Kind - 251]) + level + kLevelSuffix;
  } else if (Kind >= 16 && Kind <= 225) {
    // Kind 17 at level 3 gives mark 17 / 15 = 1 and name 17 % 15 = 2, so the text is "暴*合击石[3级]".
    // The upper limit of 225 keeps the quotient at 15 or less, the last mark.
    S = std::string(kComboMarks[Kind / 15]) + "*" + kComboNames[Kind % 15] + "[" + level +
        kLevelSuffix;
  } else {
    S.clear();  // 0, 15 and 226..250
  }
}

int BaseMagicId(uint16_t MagicId) {
  if (MagicId < 110 || MagicId > 166) return MagicId;
  // Id 115 gives (115 - 110) / 3 = 1 and so 12; the last id, 166, gives index 18, the end of the
  // table.
  return kBaseMagicIds[(MagicId - 110) / 3];
}

int BaseMagicEffect(uint8_t Effect) {
  struct Range {
    int first, last, base;
  };
  // The ranges join without gaps from 201 to 255 and do not overlap, so their order does not
  // affect the result. 249 stands alone, and 243..245 map to 0.
  static const Range kRanges[] = {
      {201, 203, 113}, {204, 206, 115}, {207, 209, 117}, {210, 212, 23}, {213, 215, 21},
      {216, 218, 13},  {219, 221, 12},  {222, 224, 5},   {225, 227, 8},  {228, 230, 9},
      {231, 233, 4},   {234, 236, 11},  {237, 239, 15},  {240, 242, 20}, {243, 245, 0},
      {246, 248, 11},  {249, 249, 24},  {250, 252, 31},  {253, 255, 28}};
  for (const Range& r : kRanges) {
    if (Effect >= r.first && Effect <= r.last) return r.base;
  }
  return Effect;
}

void NumberToChinese(int N, std::string& S) {
  if (N < 0) return;
  const std::string digits = std::to_string(N);
  const std::size_t len = digits.size();
  if (len == 0 || len > 4) return;
  std::string out;
  bool pending_zero = false;
  // For 1005 the first digit writes "一千", the two zeros only set the flag, and the 5 writes "零五".
  // In 20 the zero has no later digit, so the text is "二十".
  for (std::size_t p = 0; p < len; ++p) {
    const int d = digits[p] - '0';
    if (d == 0) {
      pending_zero = true;  // written once, and only before a later digit
      continue;
    }
    if (pending_zero) out += kChineseDigits[0];
    pending_zero = false;
    out += kChineseDigits[d];
    out += kChineseUnits[len - 1 - p];
  }
  S = out;  // N = 0 gives the empty text
}

void FormatMinSec(int Secs, std::string& S) {
  // 125 seconds give "2:5".
  S = std::to_string(Secs / 60) + ":" + std::to_string(Secs % 60);
}
