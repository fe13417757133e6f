// The hero's state window DStateHero: the twin of the player's window over
// the hero's state (state_window.h), opened from the bottom bar while the
// hero exists.

#include "client/windows/character/character_state.h"
#include "client/windows/character/state_window.h"

TStateSide HeroSide() {
  return TStateSide{true,               HeroStatePage,      HeroFashionView,      HeroAttrSubPage,
                    HeroMagicPage,      HeroInnerForcePage, HeroMagicTopIndex,    HeroEquipItems,
                    HeroFashionItems,   HeroEquipEffectAnims, HeroHoldingItem,    HeroHeldItemSource,
                    HeroHeldItem,       HeroWaitingItem,    HeroAutoEquipping,    HeroHintItem,
                    HeroMagicList,      HeroInnerForceMagics, HeroEnergyStone,    HeroEnergyStoneMagicId,
                    HeroEnergyStoneTick, HeroRebirthActive, HeroSkillFButtonsOn,  HeroRebirthLevel,
                    HeroFashionShown};
}

