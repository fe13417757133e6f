/*
 * Turns raw server bytes into the packed records of the character windows and holds the one record
 * on view.
 */
#include "client/windows/character/viewed_player_record.h"

#include <cstring>

#include "client/state/record_bytes.h"

TUserStateRecord ViewedPlayer{};

bool UserStateFromBytes(const void* Data, std::size_t Size, TUserStateRecord& Out) {
  // The strings are clamped even when the bytes fell short, so a false result still leaves bounded
  // names.
  const bool whole = CopyRecordFromBytes(Out, Data, Size);
  Out.Name.ClampLength();
  Out.GuildName.ClampLength();
  Out.GuildRankName.ClampLength();
  for (TGameItem& i : Out.Equip) i.Def.Name.ClampLength();
  for (TGameItem& i : Out.Fashion) i.Def.Name.ClampLength();
  for (TGameItem& i : Out.Zodiac) i.Def.Name.ClampLength();
  for (TGameItem& i : Out.Jewelry) i.Def.Name.ClampLength();
  return whole;
}

// Copying the bytes avoids reading the block through a misaligned or aliased pointer.
TZodiacBoxStats ZodiacBoxOf(const uint8_t (&Block)[60]) {
  TZodiacBoxStats s;
  std::memcpy(&s, Block, sizeof s);
  return s;
}
