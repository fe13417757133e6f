#pragma once

// Queues raw X input events as SDL hands them on under X (before the SDL
// events it makes of them, which a test queues next with app_test): the
// X server's stamp of each, whatever driver the tests run on.

#include <cstdint>

namespace xtest {

// A press or release of button 1 (left) or 3 (right) stamped `StampMs`.
void PushRawButton(bool Press, uint32_t StampMs, unsigned Button = 1);
// A pointer move stamped `StampMs`.
void PushRawMotion(uint32_t StampMs);

}  // namespace xtest
