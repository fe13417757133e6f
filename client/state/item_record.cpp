/*
 * Fills item records from raw bytes and answers identity and stacking questions about them; the
 * string overload forwards to the pointer one, so both clamp the name length.
 */
#include "client/state/item_record.h"

#include <cstring>

#include "client/state/record_bytes.h"

void ZeroItem(TGameItem& item) { std::memset(static_cast<void*>(&item), 0, sizeof item); }

bool SameItem(const TGameItem& a, const TGameItem& b) {
  return a.MakeIndex == b.MakeIndex && a.Def.Name.SameAs(b.Def.Name);
}

bool IsStackableKind(int kind) {
  switch (kind) {
    case 0: case 1: case 3: case 17: case 31: case 45:
      return true;
    default:
      return false;
  }
}

bool GameItemFromBytes(const void* data, std::size_t size, TGameItem& out) {
  const bool whole = CopyRecordFromBytes(out, data, size);
  // The clamp runs for short input too, since a partial record may already hold the length byte.
  out.Def.Name.ClampLength();
  return whole;
}

bool GameItemFromBytes(const std::string& bytes, TGameItem& out) {
  return GameItemFromBytes(bytes.data(), bytes.size(), out);
}
