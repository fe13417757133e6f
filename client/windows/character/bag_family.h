#pragma once

// The bag family: the player's bag window and the hero's bag window, made
// under the dialog form's background with their designed Names in place of
// the form's plain stand-ins of the same Names.

#include "client/windows/character/hero_item_bag.h"
#include "client/windows/character/item_bag.h"
#include "client/windows/window_family.h"

class IBagServices;
class IBagTakeBacks;
class TFrmDlg;

class TBagFamily final : public TWindowFamily {
 public:
  TBagFamily(TFrmDlg& Form, IBagServices& Services);

  // The windows items may be taken back to; nullptr: such items are placed.
  void SetTakeBacks(IBagTakeBacks* TakeBacks);

  TItemBag ItemBag;
  THeroItemBag HeroItemBag;
};
