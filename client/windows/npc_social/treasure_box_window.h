#pragma once

// The treasure-box window DBoxs: the closed box a key opens, then the box's
// prizes in one of four games the server picks (a ring with a running light,
// the ring with outer prizes swapped in, a card game, a refreshable grid).
// The server decides every prize; the window sends the choices. Its
// animations step in the paint handlers by the clock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class INpcGameServices;

#pragma pack(push, 1)
// One prize as the server sends it.
struct TBoxEntry {
  uint16_t Code;  // the first entry's is sent back after a refresh
  uint8_t Unread1[6];
  int32_t Amount;
  uint8_t Unread2[12];
  int32_t SpinLimit;  // the first entry's limits the spins of the box
  uint8_t Unread3[4];
  TGameItem Item;
};
#pragma pack(pop)
static_assert(sizeof(TBoxEntry) == 204);
static_assert(offsetof(TBoxEntry, Amount) == 8 && offsetof(TBoxEntry, SpinLimit) == 24 &&
              offsetof(TBoxEntry, Item) == 32);

// Places of the wheel: 20 prizes at most.
inline constexpr std::size_t kBoxPlaces = 20;

// The spin's cost text of a currency kind.
std::string BoxCostText(int32_t Kind, int32_t Amount);

class TTreasureBoxWindow final : public TWindowFamily {
 public:
  TTreasureBoxWindow(TFrmDlg& Form, INpcGameServices& Services);
  ~TTreasureBoxWindow() override;

  // Using a box item (kind 48) from the bag: the closed box shown.
  void ShowClosedBox(const TGameItem& Box);
  // The server's messages.
  void ClientGetBoxItems(std::string_view Body, int32_t Recog);  // SC_BOX_ITEMS
  void BoxOpen();                                                 // SC_BOX_OPEN
  void BoxResult(int32_t Recog, uint16_t Param, uint16_t Tag);    // SC_BOX_RESULT
  void BoxItemMove(uint16_t Param, uint16_t Tag);                 // SC_BOX_ITEM_MOVE
  void BoxClose();                                                // SC_BOX_CLOSE
  // Leaving the game.
  void LeaveGame();

  void ShowBoxsBelt(int32_t Kind);
  void ShowBoxsGird(bool Show);
  void BoxsRandomImg();

  // Events.
  void DBoxsClick();
  void DBoxsTautologyClick();
  void DBoxsTautologClick();
  void DBoxsCloseClick();
  void DBoxsBelt1DblClick(TDControl* Sender);
  void DBoxsBelt5MouseMove(TDControl* Sender);
  void DBoxsDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DBoxsBelt5DirectPaint(TDControl* Sender, TDXTexture* Surface);

  // The clock steps of the games (called by the belt painter).
  void BoxsRunning();
  void BoxsRuning(TDXTexture* Surface);

  uint8_t BoxType = 0;
  std::vector<TBoxEntry> BoxEntries;
  TGameItem BoxItems[kBoxPlaces] = {};
  TGameItem BoxKeyItem{};
  int32_t BoxPos = -1;
  int32_t BoxLaps = 0;
  bool BoxRunning = false;
  uint8_t BoxPhase = 0;
  uint8_t BoxSelTag = 88;
  uint8_t BoxRefreshCount = 0;
  int32_t BoxSpinCount = 0;
  bool BoxSpinStarted = false;
  bool BoxResultReady = false;
  int32_t BoxTarget = 0;
  int32_t BoxCostKind = 0, BoxCostAmount = 0;
  bool BoxNewLight = false;
  bool BoxOpening = false;
  int32_t BoxOpenFrame = 0;
  uint32_t BoxStepTick = 0;
  uint32_t BoxStepInterval = 0;
  int32_t BoxFlashBase = 600;
  int32_t BoxRandFrame = 0;
  int32_t ItemLightFrame = 0, ItemLightFrame2 = 0;

  std::unique_ptr<TDWindow> DBoxs;
  TDButton* Belts[kBoxPlaces] = {};  // by wheel index
  TDButton* DBoxsTautology = nullptr;
  TDButton* DBoxsTautolog = nullptr;
  TDButton* DBoxsClose = nullptr;

 private:
  void HideBox();
  void StartState();
  bool HasEntries() const { return !BoxEntries.empty(); }
  int32_t SpinLimit() const { return BoxEntries.empty() ? 0 : BoxEntries.front().SpinLimit; }
  void TakeWindowPicture(int32_t Type);
  void Centre(bool Type0);
  void BoxsFlash(TDXTexture* Surface, const TDControl& Belt);
  void BoxsRandom(TDXTexture* Surface, int32_t Base, const TDControl& Belt);
  void ItemLightTimeImg(int32_t Max);
  void ItemLighLTimeImg(int32_t Max);
  void DrawPrize(TDXTexture* Surface, const TDControl& Belt, const TGameItem& Prize, bool Half);
  void DrawCentred(TDXTexture* Surface, THGImages* Lib, int32_t Index, const TDControl& Belt, bool Additive);

  TFrmDlg& form_;
  INpcGameServices& services_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
  uint32_t openTick_ = 0, flashTick_ = 0, randTick_ = 0, lightTick_ = 0, lightTick2_ = 0, ringTick_ = 0, revealTick_ = 0;
  int32_t flashFrame_ = 0, ringFrame_ = 0;
};
