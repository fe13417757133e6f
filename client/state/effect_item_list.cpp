/*
 * Reads Notes\EffectItemList.txt into owned records, indexes them by name and by key, and uses
 * them to draw item effects and to choose the effects of actors. A key joins two numbers, normally
 * shape times two plus sex, and a variant. Lookups copy the record out, so a caller's copy
 * survives a reload. Drawing advances the caller's animation state and then fetches the picture
 * from the named library. GetFeatureEffects turns library names into positions in EffectResNames,
 * so that list must be filled before it is called.
 */
#include "client/state/effect_item_list.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/text_lines.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "shared/number_helpers.h"
#include "shared/string_helpers.h"

namespace {

// The first line of EffectResNames equal to Name ignoring case; -1 when none.
int32_t EffectResIndexOf(const std::string& Name) {
  for (std::size_t i = 0; i < EffectResNames.size(); ++i) {
    if (SameText(EffectResNames[i], Name)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Every loaded line; the two tables map folded names and keys to them.
std::vector<std::unique_ptr<TEffectItem>> records;
// Both maps hold bare pointers into records. Each record is allocated on its own, so the pointers
// stay valid while the vector grows.
std::unordered_map<std::string, const TEffectItem*> EffectItemsByName;
std::unordered_map<std::string, const TEffectItem*> EffectItemsByKey;

// Resets rec first, so a miss yields a default record and not what the caller had there before.
void Find(const std::unordered_map<std::string, const TEffectItem*>& table, const std::string& key, TEffectItem& rec) {
  rec = TEffectItem{};
  const auto it = table.find(FoldCase(key));
  if (it != table.end()) rec = *it->second;
}

bool DrawStateEffect(const TAdditiveDraw& draw, int32_t x, int32_t y, const TEffectItem& rec, TEffectAnim& anim) {
  if (rec.StateFrames <= 0) return false;
  // Stepped before the library is looked up, so the animation keeps its pace even while the
  // picture cannot be fetched.
  StepItemEffectAnim(anim, rec.StateFrames);
  THGImages* lib = LibraryByName(rec.StateLib);
  if (!lib) return false;
  int px = 0;
  int py = 0;
  IImageTexture* texture = lib->GetImageXY(rec.StateStart + anim.Frame, px, py);
  if (!texture) return false;
  // The picture's own offset and the record's are both added: x 100, px -5 and StateX 3 draw at
  // 98. Without a draw function the result is still true.
  if (draw) draw(texture, x + px + rec.StateX, y + py + rec.StateY);
  return true;
}

std::string Cut(const std::string& s, std::size_t capacity) { return plat::text::CutGbk(s, capacity); }

}  // namespace

std::string EffectItemKey(int32_t A, int32_t B) { return std::to_string(A) + "_" + std::to_string(B); }

void LoadEffectItemList() {
  constexpr const char* kPath = "Notes\\EffectItemList.txt";
  std::vector<std::string> lines;
  // An absent or unreadable file returns before the clear, so the former records stay in use.
  if (!plat::fs::FileExists(kPath) || !ReadTextLines(kPath, lines)) return;
  ClearEffectItemList();
  for (const std::string& line : lines) {
    if (IsCommentLine(line)) continue;
    std::string c[17];
    std::string rest = line;
    for (std::string& column : c) rest = SplitToken(rest, column, " \t");
    // The name and the three main library columns are required. The last three columns may be
    // absent and then give 8 frames, draw mode 0 and no second library.
    if (c[1].empty() || c[6].empty() || c[11].empty() || c[13].empty()) continue;
    auto rec = std::make_unique<TEffectItem>();
    rec->Key = Cut(c[0], TEffectItem::kKeyCapacity);
    rec->Name = Cut(c[1], TEffectItem::kNameCapacity);
    rec->BagStart = ParseIntDef(c[2], 0);
    rec->BagFrames = ParseIntDef(c[3], 0);
    rec->BagX = ParseIntDef(c[4], 0);
    rec->BagY = ParseIntDef(c[5], 0);
    rec->BagLib = Cut(c[6], TEffectItem::kLibCapacity);
    rec->StateStart = ParseIntDef(c[7], 0);
    rec->StateFrames = ParseIntDef(c[8], 0);
    rec->StateX = ParseIntDef(c[9], 0);
    rec->StateY = ParseIntDef(c[10], 0);
    rec->StateLib = Cut(c[11], TEffectItem::kLibCapacity);
    rec->ActorStart = ParseIntDef(c[12], 0);
    rec->ActorLib = Cut(c[13], TEffectItem::kLibCapacity);
    rec->ActorFrames = ParseIntDef(c[14], 8);
    rec->ActorDrawMode = ParseIntDef(c[15], 0);
    rec->AssassinActorLib = Cut(c[16], TEffectItem::kLibCapacity);
    // The maps use the uncut column text, and a later line with the same name or key replaces the
    // earlier one. The replaced record stays in records until the next clear.
    EffectItemsByName[FoldCase(c[1])] = rec.get();
    EffectItemsByKey[FoldCase(c[0])] = rec.get();
    records.push_back(std::move(rec));
  }
}

void ClearEffectItemList() {
  // The maps go first, so that no entry points at a freed record.
  EffectItemsByName.clear();
  EffectItemsByKey.clear();
  records.clear();
}

void FindEffectItemByName(const std::string& Name, TEffectItem& Rec) { Find(EffectItemsByName, Name, Rec); }

void FindEffectItemByKey(const std::string& Key, TEffectItem& Rec) { Find(EffectItemsByKey, Key, Rec); }

// Kinds 5 and 6 use variant 1, while 10 and 11 take it from the item. Kind 5 with Shape 12 and Sex
// 1 gives 12 * 2 + 1 = 25, so the key is "25_1". Other kinds get a default record.
void FindItemEffect(const TGameItem& Item, int32_t Sex, TEffectItem& Rec) {
  int32_t variant;
  switch (Item.Def.Kind) {
    case 5:
    case 6: variant = 1; break;
    case 10:
    case 11: variant = Item.Def.Variant; break;
    default: Rec = TEffectItem{}; return;
  }
  FindEffectItemByKey(EffectItemKey(Item.Def.Shape * 2 + Sex, variant), Rec);
}

// Does not test the item's kind; the caller's Variant replaces the one FindItemEffect would
// choose.
void FindItemEffectVariant(const TGameItem& Item, int32_t Sex, int32_t Variant, TEffectItem& Rec) {
  FindEffectItemByKey(EffectItemKey(Item.Def.Shape * 2 + Sex, Variant), Rec);
}

void StepItemEffectAnim(TEffectAnim& Anim, int32_t frames) {
  const uint32_t now = plat::clock::GetTickCount();
  // A step needs at least 150 ms. However long the pause was, the frame moves by one, so missed
  // frames are not caught up.
  if (plat::clock::TicksSince(now, Anim.Tick) <= 149) return;
  Anim.Tick = now;
  // With 4 frames the order is 0, 1, 2, 3, 0. A Frame left over from a longer effect also returns
  // to 0 at its next step.
  if (++Anim.Frame > frames - 1) Anim.Frame = 0;
}

bool DrawItemEffect(const TAdditiveDraw& Draw, int32_t X, int32_t Y, const TGameItem& Item, TEffectAnim& Anim,
                    uint8_t Sex) {
  TEffectItem rec;
  FindItemEffect(Item, Sex, rec);
  return DrawStateEffect(Draw, X, Y, rec, Anim);
}

bool DrawItemEffectVariant(const TAdditiveDraw& Draw, int32_t X, int32_t Y, const TGameItem& Item, TEffectAnim& Anim,
                           uint8_t Sex, int32_t Variant) {
  TEffectItem rec;
  FindItemEffectVariant(Item, Sex, Variant, rec);
  return DrawStateEffect(Draw, X, Y, rec, Anim);
}

// Dress and Weapon enter the key as given, without the doubling that FindItemEffect applies to a
// shape. Parts of Fx for which no record or library is found keep their default values.
void GetFeatureEffects(TFeatureEffects& Fx, int32_t Weapon, int32_t Dress, int32_t DressVariant,
                       int32_t WeaponVariant, int32_t FramesPerLook) {
  Fx = TFeatureEffects{};
  const bool assassin = FramesPerLook == 888;
  TEffectItem rec;
  if (Dress > 1 && DressVariant > 0) {
    FindEffectItemByKey(EffectItemKey(Dress, DressVariant), rec);
    const int32_t lib = EffectResIndexOf(rec.ActorLib);
    if (rec.ActorStart >= 0 && lib >= 0) {
      Fx.DressLib = lib;
      Fx.DressStart = rec.ActorStart;
      Fx.DressFrames = rec.ActorFrames;
      if (assassin) Fx.DressDrawMode = rec.ActorDrawMode;
    }
  }
  if (Weapon > 1) {
    // rec is reused from the dress part; the lookup resets it, so nothing of the dress record
    // carries over on a miss.
    FindEffectItemByKey(EffectItemKey(Weapon, WeaponVariant), rec);
    if (rec.ActorStart >= 0) {
      const int32_t lib = EffectResIndexOf(rec.ActorLib);
      if (lib >= 0) {
        Fx.WeaponLib = lib;
        Fx.WeaponStart = rec.ActorStart;
        Fx.WeaponFrames = rec.ActorFrames;
        if (assassin) Fx.WeaponDrawMode = rec.ActorDrawMode;
      }
      // Both an empty column and "-" mean that there is no second library.
      const bool none = rec.AssassinActorLib.empty() || rec.AssassinActorLib == "-";
      const int32_t second = none ? -1 : EffectResIndexOf(rec.AssassinActorLib);
      // Independent of the first library: start, mode and frames are set again because the block
      // above is skipped when ActorLib is not in EffectResNames.
      if (assassin && second >= 0) {
        Fx.WeaponAssassinLib = second;
        Fx.WeaponStart = rec.ActorStart;
        Fx.WeaponDrawMode = rec.ActorDrawMode;
        Fx.WeaponFrames = rec.ActorFrames;
      }
    }
  }
}
