#pragma once

// The goods menu DMenuDlg: the list window an NPC opens below its dialog for
// buying, for making items and for taking stored items back. Ten rows of
// the goods list, a selected row with its item hint, paging, and the buy,
// detail, take-back or make request for the selected row.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/state/item_record.h"
#include "client/widgets/d_button.h"
#include "client/widgets/d_window.h"
#include "client/windows/window_family.h"

class TDXTexture;
class TFrmDlg;
class TNpcDialog;

// One row of the goods menu; what the fields hold depends on the list.
struct TClientGoods {
  std::string Name;
  int32_t SubCount = 0;    // > 0: the row opens a detailed list
  int32_t Price = 0;       // stored items: the item's MakeIndex; detailed: its DuraMax
  int32_t GoodsValue = 0;  // goods: sent back when buying; stored: Dura / 1000; detailed: MakeIndex
  int32_t DuraShown = -1;  // stored: DuraMax / 1000; detailed: Dura / 1000; goods: -1
};

// Rows of a goods or make list: groups of four "/"-separated fields (name,
// sub count, price, value); reading stops at a group whose name, price or
// value is empty.
std::vector<TClientGoods> ParseGoodsList(std::string_view Text);

class TGoodsMenu final : public TWindowFamily {
 public:
  TGoodsMenu(TFrmDlg& Form, TNpcDialog& Dialog);
  ~TGoodsMenu() override;
  TGoodsMenu(const TGoodsMenu&) = delete;
  TGoodsMenu& operator=(const TGoodsMenu&) = delete;

  std::unique_ptr<TDWindow> DMenuDlg;
  std::unique_ptr<TDButton> DMenuPrev;
  std::unique_ptr<TDButton> DMenuNext;
  std::unique_ptr<TDButton> DMenuBuy;
  std::unique_ptr<TDButton> DMenuClose;

  std::vector<TClientGoods> GoodsList;
  int32_t GoodsTopIndex = 0;
  int32_t GoodsSelected = -1;
  bool GoodsDetailMode = false;
  bool GoodsStoredMode = false;
  bool GoodsMakeMode = false;
  std::string GoodsDetailName;
  int32_t GoodsDetailStart = 0;

  // The lists the server sends (each after the NPC's sub-windows closed).
  void SetGoodsList(std::string_view Text, bool Make);
  void SetStoredItems(std::vector<TGameItem> Items);
  void SetDetailItems(std::vector<TGameItem> Items, int32_t Start);

  // Shows the menu under the NPC dialog.
  void ShowGoodsMenu();
  // Remove one row after a purchase (SC_BUY_OK's Param) or a take-back
  // (SC_TAKE_BACK_OK's Recog).
  void DropGoodsAtIndex(int32_t Value);
  void DropGoodsById(int32_t Id);
  // Frees the lists and clears the modes and the selection.
  void FreeGoods();

  // Published handlers (X, Y in the window's parent space).
  void DMenuDlgDirectPaint(TDXTexture* Surface);
  void DMenuDlgClick(int32_t X, int32_t Y);
  void DMenuDlgMouseMove(int32_t X, int32_t Y);
  void DMenuBuyClick();
  void DMenuPrevClick();
  void DMenuNextClick();
  void DMenuCloseClick();

 private:
  // The list row under window point (u, v); -1 when none.
  int32_t RowAt(int32_t U, int32_t V) const;
  void DropRow(std::size_t Index);
  void ShowRowHint(int32_t Row);

  TFrmDlg& form_;
  TNpcDialog& dialog_;
};
