/*
 * Turns a raw custom magic record into the fields a cast uses. The record is looked up by its id
 * as text, then values are copied from fixed byte offsets.
 */
#include "client/world/hum_custom_magic.h"

#include <algorithm>
#include <cstring>

#include "client/state/data_loaders.h"

namespace {

// Copying bytes allows unaligned offsets such as 3 and 7; At plus the size of T must stay within
// the record.
template <class T>
T Read(const TCustomMagicData& R, size_t At) {
  T v{};
  std::memcpy(&v, R.data() + At, sizeof(T));
  return v;
}

// A length-prefixed text at At: the length byte clamped to Capacity and to
// the end of the record.
std::string ReadText(const TCustomMagicData& R, size_t At, size_t Capacity) {
  const size_t room = R.size() - At - 1;
  const size_t n = std::min<size_t>({R[At], Capacity, room});
  return std::string(reinterpret_cast<const char*>(R.data() + At + 1), n);
}

}  // namespace

bool FindHumCustomMagic(int32_t MagicId, THumCustomMagic& Out) {
  const TCustomMagicData* rec = FindCustomMagic(std::to_string(MagicId));
  // Out is left untouched when there is no record.
  if (!rec) return false;
  const TCustomMagicData& r = *rec;
  Out.CastStart = Read<int32_t>(r, 3);
  Out.CastFrames = Read<uint16_t>(r, 7);
  Out.CastSkip = Read<uint16_t>(r, 9);
  Out.CastFrameTime = Read<uint16_t>(r, 11);
  Out.PerDirection = r[13] != 0;
  Out.AnimFirst = Read<int32_t>(r, 16);
  Out.AnimLast = Read<uint16_t>(r, 20);
  Out.AnimMode = r[22];
  Out.AnimFrameTime = Read<uint16_t>(r, 23);
  Out.Library = ReadText(r, 25, 63);
  // This marker text becomes an empty name, which DrawCastEffects takes as no animation.
  if (Out.Library == "(空)") Out.Library.clear();
  Out.AnimFront = r[89] == 0;
  Out.SoundName = ReadText(r, 253, 24);
  return true;
}
