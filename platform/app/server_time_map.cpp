/*
 * Lowers the offset by signed comparison of wrapped differences, so either counter may overflow.
 */
#include "platform/app/server_time_map.h"

namespace plat::app {

void ServerTimeMap::Note(uint32_t stampMs, uint32_t readTick) {
  const uint32_t offset = readTick - stampMs;
  if (!known_ || static_cast<int32_t>(offset - offset_) < 0) offset_ = offset;
  known_ = true;
}

}  // namespace plat::app
