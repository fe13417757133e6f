/*
 * Turns level records of the MosaicLevels table into the bonus lines of an item hint. Both entry
 * points empty the caller's text, then either pick one record or add up the records named by seven
 * gem words, and pass the result to one shared formatter. Color must be a different string from
 * Text, because Text is emptied before Color is read.
 */
#include "client/state/mosaic_texts.h"

#include "client/state/data_loaders.h"

namespace {

void LevelLines(const TMosaicLevel& m, const std::string& color, std::string& text) {
  const struct {
    const char* label;
    uint32_t value;
  } lines[] = {
      {"护体神盾[秘]+", m.BodycareRate},   {"魔法躲避[秘]+", m.AntiMagic},       {"魔法准确[秘]+", m.Magicaccurate},
      {"怒气回复[秘]+", m.FirDragonPoint}, {"暴击[秘]+", m.HitCritRate},         {"合击攻击力[秘]+", m.HitDragonPoint},
      {"伤害吸收[秘]+", m.HitStruckDamage}, {"魔法防御[秘]+", m.Mac},             {"物理防御[秘]+", m.Ac},
      {"暴击精通[秘]+", m.HitCritPoint},
  };
  text.clear();
  for (const auto& line : lines) {
    // The array order is the display order, and a bonus of zero gets no line. The last line also
    // ends with a backslash.
    if (line.value != 0) text += line.label + std::to_string(line.value) + color + "\\";
  }
}

// Field sums kept in each field's own width.
void AddLevel(TMosaicLevel& sum, const TMosaicLevel& m) {
  sum.HitCritRate = static_cast<uint16_t>(sum.HitCritRate + m.HitCritRate);
  sum.BodycareRate = static_cast<uint16_t>(sum.BodycareRate + m.BodycareRate);
  // The addition runs in int and the cast cuts it back, so in this byte field 200 + 100 is kept as
  // 44.
  sum.AntiMagic = static_cast<uint8_t>(sum.AntiMagic + m.AntiMagic);
  sum.Magicaccurate = static_cast<uint8_t>(sum.Magicaccurate + m.Magicaccurate);
  sum.FirDragonPoint = static_cast<uint16_t>(sum.FirDragonPoint + m.FirDragonPoint);
  sum.Ac = static_cast<uint16_t>(sum.Ac + m.Ac);
  sum.Mac = static_cast<uint16_t>(sum.Mac + m.Mac);
  sum.HitDragonPoint = static_cast<uint16_t>(sum.HitDragonPoint + m.HitDragonPoint);
  sum.HitStruckDamage = static_cast<uint16_t>(sum.HitStruckDamage + m.HitStruckDamage);
  sum.HitCritPoint = static_cast<uint16_t>(sum.HitCritPoint + m.HitCritPoint);
}

}  // namespace

void GetMosaicLevelText(uint8_t Level, const std::string& Color, std::string& Text) {
  Text.clear();
  if (Level < MosaicLevels.size()) LevelLines(MosaicLevels[Level], Color, Text);
}

void GetGemSocketText(uint16_t Gem1, uint16_t Gem2, uint16_t Gem3, uint16_t Gem4, uint16_t Gem5, uint16_t Gem6,
                      uint16_t Gem7, const std::string& Color, std::string& Text) {
  Text.clear();
  if (MosaicLevels.empty()) return;
  TMosaicLevel sum;
  for (const uint16_t gem : {Gem1, Gem2, Gem3, Gem4, Gem5, Gem6, Gem7}) {
    if ((gem & 0xFF) != 251) continue;
    // Word 0x03FB has low byte 251 and high byte 3, so it adds MosaicLevels[2]. A high byte of 0
    // gives -1, which the next test skips.
    const int level = (gem >> 8) - 1;
    if (level >= 0 && static_cast<std::size_t>(level) < MosaicLevels.size()) AddLevel(sum, MosaicLevels[level]);
  }
  LevelLines(sum, Color, Text);
}
