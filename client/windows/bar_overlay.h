#pragma once

// What the bar family uses of the screen overlay: chat-board lines and the
// hint boxes. The adapter over DrawScreen installs itself as BarOverlayHost;
// tests give the windows a recording double.

#include <cstdint>
#include <string>

class IBarOverlay {
 public:
  virtual ~IBarOverlay() = default;
  virtual void AddChatLine(const std::string& Text, uint32_t FColor, uint32_t BColor) = 0;
  // Kind 0 a plain hint, 1 a titled plain hint, 2 an item hint.
  virtual void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                            int32_t Kind) = 0;
  virtual void ClearHintText() = 0;
  // The height an item hint of Text would need.
  virtual int32_t HintHeight(const std::string& Text, int32_t Kind) = 0;
  // The second hint box beside the first (the zodiac box's totals); an
  // overlay without one shows nothing.
  virtual void ShowSecondHint(int32_t /*X*/, int32_t /*Y*/, const std::string& /*Text*/, uint32_t /*Color*/) {}
};

// The overlay the dialog form's bar family uses; nullptr: no lines, no hints.
extern IBarOverlay* BarOverlayHost;
