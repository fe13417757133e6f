#pragma once

// The server's NPC dialog messages: the dialog text with its links, its
// close, the background of the next dialog, the items of the dialog's boxes,
// the item hints of names in NPC texts and chat lines, and the server notice.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/main/server_dispatch.h"
#include "client/state/item_record.h"

struct TTaskNameItem;

// What these handlers need of the main window, the world and the dialog form.
class INpcMessageHost {
 public:
  virtual ~INpcMessageHost() = default;
  // The player's map cell; false without a player.
  virtual bool PlayerCell(int32_t& X, int32_t& Y) = 0;
  virtual void ShowNpcDialog(int32_t Face, const std::string& Name, const std::string& Text) = 0;
  virtual void HideNpcDialog() = 0;
  virtual void HideMerchantSubWindows() = 0;
  // The NPC windows may send again at once (their guard tick := now).
  virtual void UnlockNpcRequests() = 0;
  virtual void HideItemBag() = 0;
  // The message box in its notice style with OK; 1 when OK closed it.
  virtual int RunNoticeBox(const std::string& Text) = 0;
  // CS_NOTICE_OK with the play scene's view half-width and half-height in cells.
  virtual void SendNoticeOk() = 0;
  virtual void ClearHintText() = 0;
  // The hint of Item (HintItem := Item) at a screen position when it has a title.
  virtual void ShowItemHint(const TGameItem& Item, int32_t X, int32_t Y) = 0;
  // The same hint with its top computed from the chat board: line Line of
  // the chat board at x = X.
  virtual void ShowChatItemHint(const TGameItem& Item, int32_t X, int32_t Line) = 0;
  // The top-left corner of a dialog-form window; false when there is none.
  virtual bool WindowOrigin(const std::string& Name, int32_t& Left, int32_t& Top) = 0;
  virtual void AddTaskNameItem(const TTaskNameItem& Item) = 0;

  // The goods menu: a goods or make list ("/"-separated fields), stored
  // items, a detailed list starting at entry Start; rows removed after a
  // purchase or a take-back.
  virtual void SetGoodsList(const std::string& Text, bool Make) = 0;
  virtual void SetStoredItems(std::vector<TGameItem> Items) = 0;
  virtual void SetDetailItems(std::vector<TGameItem> Items, int32_t Start) = 0;
  virtual void DropGoodsAtIndex(int32_t Value) = 0;
  virtual void DropGoodsById(int32_t Id) = 0;
  // The sell window in a mode (0 sell, 1 repair, 2 storage, 3 give wine,
  // 4 give item), its spot emptied into the bag first.
  virtual void OpenSellWindow(int32_t Mode) = 0;
};

// SC_NPC_DIALOG: Recog the NPC, Param its face, Text "name/markup".
void ClientGetNpcDialog(INpcMessageHost& Host, int32_t Recog, uint16_t Param, const std::string& Text);
// SC_SERVER_NOTICE: ESC-separated lines shown with OK; OK answers CS_NOTICE_OK.
void ClientGetServerNotice(INpcMessageHost& Host, const std::string& Text);
// SC_SLOT_ITEM: box Series (0..6); Param 1 count, 2 or 3 item, else empty.
void ClientGetSlotItem(const TMessageHeader& Msg, std::string_view Body);

// The NPC rows: the dialog's and the goods and sell window's.
std::span<const THandlerBinding> NpcMessageBindings();
// The goods, make, stored-item and sell-window messages and the answers to
// the NPC windows' requests.
std::span<const THandlerBinding> NpcGoodsMessageBindings();

class TfrmMain;
// The handlers' host over the main window and the dialog form; it is also
// the NPC dialog's request host (NpcDialogHost) while it lives.
std::unique_ptr<INpcMessageHost> MakeMainNpcHost(TfrmMain& Main);
