#pragma once

// The character-selection scene: three character slots (one page of the
// account's list) with their animated figures, and the selection, start,
// creation, deletion and restore operations the selection windows call.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/world/scene.h"

class TDControl;
class TDEdit;
class IPregameRequests;

struct TCharSlot {
  bool Valid = false;
  std::string Name;  // at most 20 bytes
  uint8_t Job = 0;   // 0 warrior, 1 wizard, 2 taoist, 3 assassin
  uint8_t Hair = 0;
  uint16_t Level = 0;
  uint8_t Sex = 0;  // 0 male, 1 female
  bool Selected = false;
  bool IdlePose = true;
  bool Selecting = false;
  bool Deselecting = false;
  int32_t Frame = 0;
  int32_t Fade = 0;  // 30 down to 0
  uint32_t FrameTime = 0;
  uint32_t FadeTime = 0;
  bool Creating = false;
};

// The dialog-form widgets the selection scene shows, hides, places and reads;
// the selection windows fill them in when they are made.
struct TSelectChrForms {
  TDControl* DSelectChr = nullptr;
  TDControl* DCreateChr = nullptr;
  TDEdit* DEdChrName = nullptr;
};

inline constexpr int kCharSlotCount = 3;

class TSelectChrScene final : public TScene {
 public:
  TSelectChrScene();

  void EnterScene() override;
  void LeaveScene() override;
  void PaintScene(TDXTexture* Surface) override;

  void ClearSlots();
  void SetCharSlot(const std::string& Name, int Job, int Hair, int Level, int Sex);
  // Selects slot N (0..2) as a click on its area does.
  void SelectSlot(int N);
  void SelectSlot0() { SelectSlot(0); }
  void SelectSlot1() { SelectSlot(1); }
  void SelectSlot2() { SelectSlot(2); }
  // The character list's chosen slot: selected and standing, the others
  // unselected and idle.
  void MarkSelected(int Index);
  void StartGame();
  void NewCharacter();
  void DeleteCharacter();
  void QueryDeletedChars();
  void CloseGame();
  void OpenCreateWindow(int Slot);
  void StartSlotAnimation(int Slot);
  void SetNewJob(int Job);
  void SetNewSex(int Sex);
  void CancelCreate();
  void SubmitNewCharacter();

  // True while a slot is being created.
  bool Creating() const;
  // The slot being created (CreatingIndex kept in 0..2).
  TCharSlot& CreatingSlot();

  TSelectChrForms Forms;
  IPregameRequests* Requests = nullptr;

  int32_t CreatingIndex = 0;
  int32_t SelectedIndex = 0;
  std::array<TCharSlot, kCharSlotCount> Slots;

 private:
  void PaintSlot(TDXTexture* Surface, int N);
};

extern std::unique_ptr<TSelectChrScene> SelectChrScene;
