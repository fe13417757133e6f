/*
 * Copies wire bytes into a skill record, makes its two texts usable, and tells inner-force skills
 * apart by their class text.
 */
#include "client/state/skill_entry.h"

#include "client/state/record_bytes.h"

const char* const kInnerForceClassText = "内功";

bool SkillEntryFromBytes(const void* data, std::size_t size, TSkillEntry& out) {
  const bool whole = CopyRecordFromBytes(out, data, size);
  out.MagicName.ClampLength();
  out.ClassText.ClampLength();
  return whole;
}

bool SkillEntryFromBytes(const std::string& bytes, TSkillEntry& out) {
  return SkillEntryFromBytes(bytes.data(), bytes.size(), out);
}

uint16_t InnerForceCode(const TSkillEntry& entry) {
  // Low byte first: Effect 0x02 followed by 0x01 gives 0x0102, which is 258.
  return static_cast<uint16_t>(entry.Effect | (entry.Reserved27[0] << 8));
}

bool IsInnerForceSkill(const TSkillEntry& entry) {
  return entry.ClassText.Equals(kInnerForceClassText);
}
