/*
 * Maps names, kind numbers, monster appearances and skill effects onto entries of the library
 * tables. Numeric lookups index Libraries or MonLibs directly and return borrowed pointers that
 * the tables keep owning, while name lookups go through ImagesThread and give nullptr as long as
 * it does not exist. The picture getters pass on whatever library they find, even nullptr, because
 * GetLibImage and GetLibImageXY turn a missing library into a missing picture.
 */
#include "client/state/library_lookups.h"

#include <cstring>

#include "client/state/data_loaders.h"
#include "client/state/library_table.h"

namespace {

THGImages* Named(int id) { return Libraries[static_cast<std::size_t>(id)].get(); }
// n counts from 1 like the file names and must lie in 1..kMonLibraryCount: Mon(32) is MonLibs[31].
THGImages* Mon(int n) { return MonLibs[static_cast<std::size_t>(n - 1)].get(); }

int32_t MagicIconIndex(int32_t e) {
  switch (e) {
    case 54: return 1340;
    case 55: return 1344;
    case 56: return 1342;
    case 57: return 1350;
    case 58: return 1346;
    case 59: return 1348;
    case 79: return 160;
    case 91: return 0;
    case 95: return 628;
    case 96: return 620;
    case 97: return 622;
    case 98: return 624;
    case 99: return 626;
    case 108: return 598;
    case 109: return 604;
    case 189: return 630;
    case 190: return 632;
    case 191: return 634;
    case 192: return 648;
    case 193: return 650;
    case 194: return 652;
    case 195: return 636;
    case 196: return 638;
    case 197: return 640;
    case 198: return 642;
    case 199: return 644;
    case 200: return 646;
    case 223: return 662;
    default: break;
  }
  // Two pictures per effect from a shifted base: 110 gives 590 and 120 gives 610.
  if (e >= 110 && e <= 120) return 2 * e + 370;
  if (e >= 201 && e <= 203) return 596;
  if (e >= 204 && e <= 206) return 600;
  if (e >= 207 && e <= 209) return 604;
  if (e >= 243 && e <= 245) return 2 * e + 38;
  if (e >= 246 && e <= 249) return 2 * e + 20;
  return 2 * e;
}

}  // namespace

THGImages* LibraryByName(const std::string& Name) { return ImagesThread ? ImagesThread->FindLibrary(Name) : nullptr; }

IImageTexture* GetNamedLibImage(const std::string& LibName, int32_t Index) {
  return GetLibImage(LibraryByName(LibName), Index);
}

IImageTexture* GetNamedLibImageXY(const std::string& LibName, int32_t Index, int32_t& PX, int32_t& PY) {
  return GetLibImageXY(LibraryByName(LibName), Index, PX, PY);
}

THGImages* KindLibrary(int32_t Kind) {
  static constexpr int kNamed[] = {LibraryId::ui,      LibraryId::Prguse_16, LibraryId::Prguse2_16, LibraryId::Prguse3_16,
                                   LibraryId::DnItems, LibraryId::Items,     LibraryId::StateItem,  LibraryId::Effect,
                                   LibraryId::Npc,     LibraryId::Mon_kulou};
  if (Kind >= 1 && Kind <= 10) return Named(kNamed[Kind - 1]);
  if (Kind >= 11 && Kind <= 39) return Mon(Kind - 10);
  return nullptr;
}

IImageTexture* GetKindLibImage(int32_t Kind, int32_t Index) { return GetLibImage(KindLibrary(Kind), Index); }

THGImages* GetMonsterLibrary(int32_t Appearance) {
  if (Appearance > 9999) return nullptr;
  // Codes from 1000 on group by hundreds and smaller ones by tens, so 375 and 3750 both fall in
  // group 37.
  const int32_t group = Appearance >= 1000 ? Appearance / 100 : Appearance / 10;
  switch (group) {
    case 37: return Named(LibraryId::L_XMPrguse);
    case 70: return Named(LibraryId::Mon_kulou);
    case 71: return Mon(32);
    case 90: return Named(LibraryId::Effect);
    case 91: return Named(LibraryId::dbsj);
    case 99: return Named(LibraryId::chessmon);
    default: break;
  }
  // Group 5 selects Mon6; a group without a library, such as 48, falls back to Mon1.
  return Mon(group >= 0 && group < kMonLibraryCount ? group + 1 : 1);
}

THGImages* GetMagicIcon(uint8_t Effect, uint8_t /*Level*/, uint16_t MagicId, bool /*Flag*/, int32_t& Index) {
  if (MagicId >= 60001) {
    Index = 0;
    const TCustomMagicData* rec = FindCustomMagic(std::to_string(MagicId));
    if (!rec) return Named(LibraryId::MagIcon_16);
    constexpr std::size_t kLibrary = 316;  // length byte clamped to 63 when loaded
    constexpr std::size_t kIcon = 380;
    // The name is a length byte followed by its characters. With at most 63 of them it ends at 317
    // + 63 = 380, just before the icon number.
    const std::string name(reinterpret_cast<const char*>(rec->data() + kLibrary + 1), (*rec)[kLibrary]);
    uint16_t icon;
    std::memcpy(&icon, rec->data() + kIcon, sizeof(icon));
    // Set before the library is chosen, so a fallback to MagIcon_16 still uses the record's
    // picture number.
    Index = icon;
    THGImages* lib = name.empty() || name == "(空)" ? nullptr : LibraryByName(name);
    return lib ? lib : Named(LibraryId::MagIcon_16);
  }
  Index = MagicIconIndex(Effect);
  // Only effects 54 to 59 give pictures from 1340 on; the largest other result is 662, so the
  // number alone decides the library.
  return Named(Index >= 1340 ? LibraryId::ui : LibraryId::MagIcon_16);
}

THGImages* GetEffectResLibrary(int32_t Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= EffectResNames.size()) return nullptr;
  // Looks up by name because the EffectResLibs slot is nullptr when the line names a library that
  // already existed.
  return LibraryByName(EffectResNames[static_cast<std::size_t>(Index)]);
}
