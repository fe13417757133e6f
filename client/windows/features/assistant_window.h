#pragma once

// The assistant window DWNewVyrAssistant: seven tabs (0 basic, 1 items,
// 2 protection, 3 skills, 4 keys, 5 whisper notes, 6 help) of check boxes,
// number edits and lists that set the live assistant options at once. The
// settings file behind them is assistant_settings.h.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/d_button.h"
#include "client/widgets/d_check_box.h"
#include "client/widgets/d_edit.h"
#include "client/widgets/d_window.h"
#include "client/windows/features/assistant_settings.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;

// What the window needs of the main window.
class IAssistantHost {
 public:
  virtual ~IAssistantHost() = default;
  virtual std::string CharName() = 0;
  virtual bool PlayerExists() = 0;
  virtual bool KnowsMagic(int32_t MagicId) = 0;
  virtual int32_t HeroJob() = 0;  // -1 without a hero
  virtual bool HeroButtonShown() = 0;  // the server shows the hero call button
  // CS_GROUP_PERMISSION, CS_HERO_HALF_MOON, CS_HERO_AUTO_DEFENCE.
  virtual void SendAllowGroup(bool Allow) = 0;
  virtual void SendHeroHalfMoon(int32_t Recog) = 0;
  virtual void SendHeroAutoDefence(int32_t Recog) = 0;
  // The main window's show-or-hide of this window (F12, the close button).
  virtual void ToggleAssistant() = 0;
  // The bottom bar's sound switch, which reads the sound box.
  virtual void SoundSwitched() = 0;
  // The main window's twelve actions.
  virtual uint16_t ActionShortcut(int32_t Index) = 0;
  virtual void SetActionShortcut(int32_t Index, uint16_t Shortcut) = 0;
  virtual void SetActionsEnabled(bool Enabled) = 0;
};

// "Shift+", "Ctrl+", "Alt+" and the key's name of a shortcut code; "" for 0.
std::string ShortCutToText(uint16_t ShortCut);
// The name the capture adds for an accepted key code; nullopt-like "" with
// Accepted false for a refused code.
bool HotKeyCodeAccepted(uint16_t Key);
std::string HotKeyName(uint16_t Key);

// The x (in the window) of a hot-key row's fixed-key text on the key tab
// whose list starts at ListTop.
int32_t FixedKeyTextX(const std::string& Fixed, int32_t ListTop);

class TAssistantWindow final : public TWindowFamily {
 public:
  TAssistantWindow(TFrmDlg& Form, IAssistantHost& Host);
  ~TAssistantWindow() override;

  // Places the window for the game screen's size.
  void ApplyLayout();
  bool Visible() const { return DWNewVyrAssistant->Visible; }
  void SetVisible(bool Shown);
  int32_t PageIndex() const { return AssistantTab; }
  // The energy-stone box on tab 0.
  void SetSupplementBoxVisible(bool Shown);
  void UncheckAutoMagic();
  // The open drop-down lists closed.
  void HidePopupLists();
  // Leaving the game: the window and its lists hidden, the automatic magic's
  // hint cleared.
  void LeaveGame();

  // Settings of the current character.
  void LoadSettings();
  void ApplySettings();
  void SaveSettings();
  void LoadFilter();
  // The boxes from the live options (after a change from outside).
  void SyncBoxes();

  // Widget events.
  void ShowAssistantTab();
  void TabClick(TDControl* Sender);
  void BoxClick(TDCheckBox* Box);
  void EditChange(TDEdit* Edit);
  void KeyButtonKeyDown(int32_t Row, uint16_t& Key, TShiftState Shift);
  void KeyButtonRightClick(int32_t Row);
  void LayoutHotKeyRows();
  void ItemRowsMouseUp(int32_t X, int32_t Y);
  void ItemScroll(int32_t Delta);
  void NotesScroll(int32_t Delta);
  void HelpScroll(int32_t Delta);
  void KeyScroll(int32_t Delta);
  void CategoryChosen(int32_t Index);  // 1..7
  void ScrollKindChosen(int32_t Kind);  // 1..7
  void AutoMagicChosen(int32_t Index);  // 1-based into MagicList
  void ResetFilterClick();
  void KeywordChanged();
  // FilterItems from the keyword, or from the category button's label when
  // the keyword is empty: the list shows what the field and button say.
  void RebuildFilterList();
  // Empties the keyword field without touching the list.
  void ClearKeyword();

  void PaintWindow(TDControl* Sender, TDXTexture* Surface);
  void PaintBox(TDControl* Sender, TDXTexture* Surface);
  void PaintEdit(TDControl* Sender, TDXTexture* Surface);
  void PaintTab(TDControl* Sender, TDXTexture* Surface);
  void PaintDropButton(TDControl* Sender, TDXTexture* Surface);
  void PaintDropList(TDControl* Sender, TDXTexture* Surface);
  void PaintItemRows(TDControl* Sender, TDXTexture* Surface);
  void PaintKeyButton(TDControl* Sender, TDXTexture* Surface);
  void PaintLabelButton(TDControl* Sender, TDXTexture* Surface);
  void PaintPictureButton(TDControl* Sender, TDXTexture* Surface);
  void PaintKeyword(TDControl* Sender, TDXTexture* Surface);

  std::unique_ptr<TDWindow> DWNewVyrAssistant;
  TDButton* DNewVyrAssistantClose = nullptr;
  std::array<TDButton*, 7> Tabs{};
  // Tab 0's boxes, the pick-all and repair boxes and the skill boxes by Name.
  TDCheckBox* Box(const std::string& Name) const;
  TDEdit* EditByName(const std::string& Name) const;
  TDButton* ButtonByName(const std::string& Name) const;
  TDCheckBox* DCheckVyrStartKey = nullptr;
  std::array<TDButton*, kAssistantHotKeyCount> KeyButtons{};
  TDButton* DBtnVyrRandomName = nullptr;
  TDButton* DBtnVyrRandomNameStr = nullptr;
  TDButton* DAutoMagic = nullptr;
  TDButton* DAutoMagicStr = nullptr;
  TDButton* DNewVyrItemName = nullptr;
  TDButton* DNewVyrItemNameStr = nullptr;
  TDButton* DNewVyrItemStr = nullptr;
  TDEdit* DNewVyrItemNamekey = nullptr;
  TDButton* DNewVyrItemNamedata = nullptr;

  uint8_t AssistantTab = 0;
  uint8_t AutoMagicIndex = 0;
  int32_t FilterListTop = 0;
  int32_t FilterListSelected = -1;
  int32_t FilterCategoryIndex = 0;
  int32_t HelpListTop = 0;
  int32_t HotKeyListTop = 0;
  int32_t NotesHoverLine = 0;
  TAssistantHotKeys HotKeys;

 private:
  struct TBoxRow {
    TDCheckBox* Box;
    bool* Live;
    uint8_t Tab;
    uint8_t Kind;  // 0 plain, 1 skill (needs a magic), 2 hero skill, 3 allow group, 4 sound, 5 practice
    std::array<int16_t, 4> Magics;
    const char* HoverText;
  };
  struct TEditRow {
    TDEdit* Edit;
    int32_t* Percent;  // one of the two is set
    double* Seconds;
    bool Timer;  // accepts "."
  };

  TDCheckBox& AddBox(const char* Name, const char* Label, int32_t X, int32_t Y, int32_t W, uint8_t Tab, bool* Live,
                     uint8_t Kind = 0, std::array<int16_t, 4> Magics = {}, const char* Hover = nullptr);
  TDEdit& AddEdit(const char* Name, int32_t X, int32_t Y, int32_t W, int32_t* Percent, double* Seconds, bool Timer,
                  uint8_t Tab);
  TDButton& AddButton(const char* Name, const char* Label, int32_t X, int32_t Y, int32_t W, int32_t H,
                      int32_t Picture = -1);
  void AddArrows(const char* Up, const char* Pull, const char* Next, int32_t X, int32_t UpY, int32_t NextY,
                 int32_t PullTop, uint8_t Tab, void (TAssistantWindow::*Scroll)(int32_t));
  void ShowControl(TDControl* C, bool Shown);
  const TBoxRow* RowOf(const TDControl* C) const;
  void SetThumb(const char* Name, int32_t Top, int32_t Lo, int32_t Hi);

  TFrmDlg& form_;
  IAssistantHost& host_;
  std::vector<std::unique_ptr<TDControl>> owned_;
  std::vector<TBoxRow> boxes_;
  std::vector<TEditRow> edits_;
  // Every control of a tab (not the window, its close button or the tabs).
  std::vector<std::pair<TDControl*, uint8_t>> tabControls_;
  std::string lastKeyword_;
  int32_t categoryHover_ = 0;
};
