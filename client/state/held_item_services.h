#pragma once

#include <cstdint>
#include <string>

// What putting back and dropping the held item need of the subsystems above
// the client state. The main window and the gem-inlay window implement these
// and register them.

// The drop requests of the main window.
class IHeldItemRequests {
 public:
  virtual ~IHeldItemRequests() = default;
  virtual void SendDropItem(const std::string& Name, int32_t MakeIndex) = 0;
  virtual void SendHeroDropItem(const std::string& Name, int32_t MakeIndex) = 0;
};

// The gem-inlay window's seven socket buttons (DMosaic2..DMosaic8).
class IMosaicSocketButtons {
 public:
  virtual ~IMosaicSocketButtons() = default;
  // Places button `Index` (0 = DMosaic2) and makes it visible.
  virtual void PlaceSocketButton(int Index, int Left, int Top, int Width, int Height) = 0;
};

// Either may be nil: without requests nothing is dropped, without buttons
// none is laid out.
void SetHeldItemRequests(IHeldItemRequests* Requests);
void SetMosaicSocketButtons(IMosaicSocketButtons* Buttons);
// What is registered now.
IHeldItemRequests* HeldItemRequestsSet();
IMosaicSocketButtons* MosaicSocketButtonsSet();
