#pragma once

// The drinking game's two NPC windows: DPlayDrink, the contest of hands and
// wine jars with the drink-level bars, and DWPleaseDrink, the invitation in
// which the player gives the NPC wine. The NPC's words are two texts in a
// small link markup; the animations step in the paint handlers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/state/merchant_dialog_layout.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TFrmDlg;
class INpcGameServices;

class TDrinkWindow final : public TWindowFamily {
 public:
  TDrinkWindow(TFrmDlg& Form, INpcGameServices& Services);
  ~TDrinkWindow() override;

  // The server's messages.
  void GameOpen(uint16_t Tag, uint16_t Series, const std::string& NpcName);  // SC_DRINK_GAME_OPEN
  void Round(int32_t Recog, uint16_t Tag, uint16_t Series);                   // SC_DRINK_ROUND
  void State(int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series);   // SC_DRINK_STATE
  void GameClose();                                                            // SC_DRINK_GAME_CLOSE
  void ExchangeClear();                                                        // SC_EXCHANGE_CLEAR
  void ExchangeBack();                                                         // SC_EXCHANGE_BACK

  // Kind 1 the upper, 2 the lower text; every link area is dropped.
  void SetDrinkNpcText(int32_t Kind, const std::string& Text);
  // The jar the player chose is taken off the table.
  void TakeChosenCup();
  void ShowPlayDrinkImg(bool Value);

  // Buttons.
  void DPlayDrinkFistClick(TDControl* Sender);
  void DPlayFistClick();
  void DDrink1Click(TDControl* Sender);
  void DPDrink1Click(TDControl* Sender);
  void DPleaseDrinkDrinkClick();
  void DPleaseDrinkExitClick();
  // Text mouse of either window (X, Y in the parent's space).
  void TextMouseDown(TDWindow& Window, int X, int Y);
  void TextClick(TDWindow& Window, int X, int Y);

  // One step of the result slide and of the running light.
  void DPlayGameNum();
  void StepDrinkRoll();

  void DPlayDrinkDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DWPleaseDrinkDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DDrink1DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DPDrink1DirectPaint(TDControl* Sender, TDXTexture* Surface);

  // Game state.
  std::string DrinkText[2];
  bool DrinkTextDirty[2] = {false, false};
  std::vector<TClickPoint> DrinkLinks;
  uint8_t DrinkNpcKind = 0;
  std::string DrinkNpcName;
  uint8_t DrinkFistChoice = 0;
  uint8_t DrinkPlayerFist = 0, DrinkNpcFist = 0;
  uint8_t DrinkResult = 0;
  bool DrinkShowingResult = false;
  int32_t DrinkNumX = 0, DrinkNumHold = 0;
  bool DrinkMayThrow = false;
  bool DrinkGameOver = false;
  uint8_t DrinkAnim = 0;
  int32_t DrinkAnimFrame = 0;
  uint8_t DrinkLevels[2] = {0, 0};
  uint8_t DrinkLevelTargets[2] = {0, 0};
  int32_t DrinkBlinkFrame = 0;
  bool DrinkCupsActive = false;
  std::vector<int32_t> DrinkCups;
  uint8_t DrinkSelCup = 7;
  int32_t DrinkPickedCup = 0;
  bool DrinkRolling = false;
  int32_t DrinkRollPos = -1;
  uint8_t DrinkRollLaps = 0;

  std::unique_ptr<TDWindow> DPlayDrink;
  std::unique_ptr<TDWindow> DWPleaseDrink;
  TDButton* DPlayDrinkClose = nullptr;
  TDButton* Hands[3] = {};    // DPlayDrinkFist, DPlayDrinkScissors, DPlayDrinkCloth (Tag 0..2)
  TDButton* DPlayFist = nullptr;
  TDButton* Jars[6] = {};     // by Tag: DDrink1, DDrink2, DDrink4, DDrink6, DDrink5, DDrink3
  TDButton* DPlayDrinkNpcNum = nullptr;
  TDButton* DPlayDrinkPlayNum = nullptr;
  TDButton* DPlayDrinkWhoWin = nullptr;
  TDButton* WineSlots[2] = {};  // DPDrink1, DPDrink2
  TDButton* DPleaseDrinkClose = nullptr;
  TDButton* DPleaseDrinkDrink = nullptr;
  TDButton* DPleaseDrinkExit = nullptr;

 private:
  void DrawDrinkText(TDXTexture* Surface, TDWindow& Window, int32_t Index, int32_t X0, int32_t Y0);
  void StepAnimation(int32_t Side, bool LongEnd);
  std::string& NpcDownCmd();

  TFrmDlg& form_;
  INpcGameServices& services_;
  std::vector<std::unique_ptr<TDButton>> buttons_;
  std::string noDownCmd_;
  uint32_t animTick_ = 0, slideTick_ = 0, blinkTick_ = 0, rollTick_ = 0;
};
