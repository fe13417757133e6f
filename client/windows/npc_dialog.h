#pragma once

// The NPC dialog: the window DMerchantDlg with the NPC's markup text, its
// links (click points recorded by the renderer), its close button and the
// seven item boxes DDlgSpotEx0..DDlgSpotEx6 into which the player puts
// items. A link sends a dialog command to the server or asks for the hint of
// an item named in the text.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "client/state/merchant_dialog.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"

class TDXTexture;
class TFrmDlg;

// An item named in an NPC text, with its hint anchor relative to the dialog.
struct TTaskNameItem {
  int32_t X = 0;
  int32_t Y = 0;
  std::string Name;
  TGameItem Item{};
};

// The background the server asks for the next dialog (SC_NPC_DIALOG_SKIN);
// used up by the next ShowNpcDialog.
extern std::string NpcSkinLibName;  // '' none
extern int32_t NpcSkinIndex;        // -1 none
extern int32_t NpcSkinPlacement;    // 0 top-left, 1 centre, 2 right, 3 bottom, 4 bottom-right
extern int32_t NpcSkinNoClose;      // > 0 hides the close button
extern int32_t NpcSkinFloating;     // > 0 draggable; 2 also keeps the previous place
// Puts the skin values back to none.
void ResetNpcSkin();

// The requests the dialog sends through the main window's senders.
class INpcDialogHost {
 public:
  virtual ~INpcDialogHost() = default;
  // CS_NPC_DIALOG_SELECT; "@@" commands first ask for input.
  virtual void SendMerchantDlgSelect(int32_t MerchantId, const std::string& Command) = 0;
  // CS_CLICK_LINK: Recog Flag, Param X, Tag Y, the command as body.
  virtual void SendClickTextLink(const std::string& Command, int32_t X, int32_t Y, uint8_t Flag) = 0;
  // CS_SPOT_ITEM: the item put into box Box of the NPC MerchantId.
  virtual void SendPutSpotItem(const TGameItem& Item, int32_t Box, int32_t MerchantId) = 0;
  // CS_SPOT_COMMAND: the item of a box that the new text no longer shows.
  virtual void SendReturnSpotItem(const TGameItem& Item, int32_t N) = 0;

  // The goods menu's requests (Recog the NPC).
  // CS_BUY_ITEM: Param and Tag the low and high word of Value.
  virtual void SendBuyItem(int32_t MerchantId, int32_t Value, const std::string& Name) = 0;
  // CS_TAKE_BACK_STORED: Param and Tag the low and high word of the item's MakeIndex.
  virtual void SendTakeBackStoredItem(int32_t MerchantId, int32_t MakeIndex, const std::string& Name) = 0;
  // CS_GOODS_DETAIL: Param the first entry wanted.
  virtual void SendQueryGoodsDetail(int32_t MerchantId, int32_t FirstIndex, const std::string& Name) = 0;
  // CS_MAKE_ITEM.
  virtual void SendMakeItem(int32_t MerchantId, const std::string& Name) = 0;

  // The sell window's hand-over of the item in its spot by its mode (0 sell,
  // 1 repair, 2 storage, 3 give wine, 4 give item) and its price query by
  // mode (0 and 1 only): Param and Tag the low and high word of MakeIndex.
  virtual void SendSellWindowItem(int32_t Mode, int32_t MerchantId, int32_t MakeIndex, const std::string& Name) = 0;
};

// The main window's senders; nullptr while there is none (nothing is sent).
extern INpcDialogHost* NpcDialogHost;

// The hint box of an item for the player (HintItem := Item): its text
// (title and the four texts), its colour by durability and usability and its
// box kind by the item's sockets; false when the hint has no title. Who 1
// the player's item, 3 another character's.
bool NpcItemHintText(const TGameItem& Item, std::string& Text, uint32_t& Color, int32_t& Kind, int32_t Who = 1);
// That hint shown at a screen position through BarOverlayHost.
void ShowNpcItemHint(const TGameItem& Item, int32_t X, int32_t Y);

// The dialog window: hiding it by any path (the main window's closing of the
// game windows, a walk away) closes the dialog whole.
class TNpcDialogWindow final : public TDWindow {
 public:
  std::function<void()> OnHidden;
  void SetVisible(bool Value) override;
};

class TNpcDialog final : private MerchantDialogHost {
 public:
  explicit TNpcDialog(TFrmDlg& Form);
  ~TNpcDialog() override;
  TNpcDialog(const TNpcDialog&) = delete;
  TNpcDialog& operator=(const TNpcDialog&) = delete;

  std::unique_ptr<TNpcDialogWindow> DMerchantDlg;
  std::unique_ptr<TDButton> DMerchantDlgClose;
  std::array<std::unique_ptr<TDButton>, 7> DDlgSpotEx;

  // The dialog's state.
  std::string NpcName;
  int32_t NpcFace = 0;
  int32_t NpcDlgSavedLeft = 0;
  int32_t NpcDlgSavedTop = 0;
  std::string NpcDialogText;
  std::vector<TClickPoint>& NpcClickPoints;  // the form's ClickPointList
  std::vector<TTaskNameItem> NpcTaskNameItems;
  bool NpcAddLinks = false;
  std::string NpcDownCmd;
  std::string NpcHoverCmd;
  // Link clicks and presses are dropped while the tick count is below it;
  // every answer of the server to a merchant request sets it to now.
  uint32_t NpcClickGuardUntil = 0;
  // True when the tick count is below NpcClickGuardUntil.
  bool Guarded() const;
  // The goods menu's lists and modes, freed with the other sub-windows (set
  // by the goods menu while it lives).
  std::function<void()> OnFreeGoods;
  // The consignment list's row selection back to none (set by the
  // consignment window while it lives).
  std::function<void()> OnHideConsignList;

  // Opens or refreshes the dialog.
  void ShowNpcDialog(int32_t Face, const std::string& Name, const std::string& Text);
  // Closes the dialog and every NPC sub-window.
  void HideNpcDialog();
  // Closes the goods menu, the sell window and the consignment list.
  void HideMerchantSubWindows();
  // Hides the sell window; its item goes back to the bag.
  void HideSellWindow();
  // Shows the hint of the task item Name recorded at (X, Y) beside the
  // dialog; false when there is none.
  bool ShowTaskItemHint(const std::string& Name, int32_t X, int32_t Y) override;
  // The task item a server hint answer brings.
  void AddTaskNameItem(const TTaskNameItem& Item);

  // Published handlers (X, Y in the dialog's parent space).
  void DMerchantDlgDirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DMerchantDlgMouseDown(int32_t X, int32_t Y);
  void DMerchantDlgMouseMove(int32_t X, int32_t Y);
  void DMerchantDlgMouseUp();
  void DMerchantDlgClick(int32_t X, int32_t Y);
  void DMerchantDlgCloseClick();
  void DDlgSpotEx0DirectPaint(TDControl* Sender, TDXTexture* Surface);
  void DDlgSpotEx0MouseMove(TDControl* Sender);
  void DDlgSpotEx0Click(TDControl* Sender);

  // True when box Sender accepts an item of Kind: its caption is a
  // comma-separated list of kinds, and one with no entry accepts all.
  static bool SpotAcceptsKind(const std::string& Caption, int32_t Kind);

 private:
  // The renderer's calls.
  void HideGoodsWindows() override;
  bool SpotVisible(int box) override;
  void ShowSpot(const TMerchantDlgSpot& spot, uint32_t color) override;
  void ClearHintText() override;
  void ShowHintText(int32_t x, int32_t y, const std::string& text, int32_t color, bool drawUp,
                    uint8_t kind) override;
  void SendClickTextLink(const std::string& name, int32_t x, int32_t y, int32_t source) override;
  void SendReturnSpotItem(const TGameItem& item, int32_t flag) override;

  // The link under (X, Y) of the parent space; nullptr when none.
  const TClickPoint* LinkAt(int32_t X, int32_t Y) const;
  void ApplySkin();
  // The closing steps after the window is hidden.
  void CloseSteps();
  void Hide(const char* Name);
  void MoveTo(const char* Name, int32_t Left, int32_t Top);

  TFrmDlg& form_;
  bool hiding_ = false;
};
