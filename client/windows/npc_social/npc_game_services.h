#pragma once

// What the quest log and guide, the treasure box, the notes and the drinking
// windows need of the main window: its request senders (the windows never
// build wire text), the message box, and the screen overlay's hint box. The main window implements it; tests give the
// windows a recording double.

#include <cstdint>
#include <string>

class INpcGameServices {
 public:
  virtual ~INpcGameServices() = default;
  // CS_QUERY_QUEST_LIST 20179: Recog the tab 1..4, or 88 for the guide.
  virtual void SendQueryQuestPage(int32_t Page) = 0;
  // CS_QUERY_QUEST_DETAIL 20190: Recog N, the text as body; nothing for an empty text.
  virtual void SendQuestCommand(const std::string& Text, int32_t N) = 0;
  // CS_BOX_OPEN 20029: Recog the box item's id, the key's id in decimal as body.
  virtual void SendBoxOpen(int32_t BoxId, int32_t KeyId) = 0;
  // CS_BOX_SPIN 20030: Param the first entry's code after a refresh sweep, else 0.
  virtual void SendBoxSpin(uint16_t Param) = 0;
  // CS_BOX_TAKE 20033: Recog and Param as the box window gives them.
  virtual void SendBoxTake(int32_t Recog, uint16_t Param) = 0;
  // CS_BOX_RANDOM 20256: Recog the last entry's item id, Param the light's place, Tag the entry.
  virtual void SendBoxRandom(int32_t Recog, uint16_t Param, uint16_t Tag) = 0;
  // CS_NPC_DIALOG_SELECT 1011: Recog the NPC, the command as body.
  virtual void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) = 0;
  // A drinking text's link: CS_DRINK 20077, or the jar's drinker (CS_DRINK_RESULT).
  virtual void SendDrinkChoice(int32_t MerchantId, const std::string& Command) = 0;
  // CS_DRINK_FIST 20080: Recog the NPC, Param the hand.
  virtual void SendPlayFist(int32_t MerchantId, uint16_t Fist) = 0;
  // CS_DRINK_RESULT 20083: Recog the NPC, Param the drinker, Tag the flag.
  virtual void SendDrink(int32_t MerchantId, uint16_t Target, uint16_t Flag) = 0;
  // CS_PLEASE_DRINK 20088: the NPC and the two wines' ids as "n/a/b".
  virtual void SendPleaseDrink(int32_t MerchantId, int32_t First, int32_t Second) = 0;
  // The NPC's drinking text of Kind 1 (upper) or 2 (lower) set, the NPC remembered.
  virtual void OpenDrinkDialog(int32_t MerchantId, int32_t Kind, const std::string& Text) = 0;

  // The modal message box (button bits 4 OK, 8 Cancel); 1 OK, 2 Cancel.
  virtual int RunMessageBox(const std::string& Text, int Buttons) = 0;
  // The screen overlay's hint box.
  virtual void ShowHintText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, bool DrawUp,
                            int32_t Kind) = 0;
  virtual void ClearHintText() = 0;
};
