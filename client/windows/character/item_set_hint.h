#pragma once

// The second hint box beside an item hint that lists the item's set: its
// title with the parts worn, the parts (worn ones coloured) and the set
// bonuses (reached ones coloured), from the lines of the set table
// (EqualSuitDescs) and the worn equipment.

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/item_record.h"

class IBagServices;
class IBarOverlay;

// Kinds whose hover shows the set box.
bool IsSetHintKind(int Kind);

// The box's text for Item against the 15 worn slots Equip; Who 1 player,
// 2 hero (no skill and extra lines), 3 a viewed player (those two left out
// with ViewedMode 1 or 2). Empty when no table line matches.
std::string SetHintText(const std::vector<std::string>& Table, const TGameItem& Item, const TGameItem* Equip, int Who,
                        int ViewedMode);

// The viewed player's 15 equipment slots and its mode, set by the window
// that shows that player; without them Who 3 shows nothing.
void SetViewedPlayerEquipment(const TGameItem* Equip, const uint8_t* Mode);

// Shows the set box for Item at (X - 154, Y) when Side, else at (X + 154, Y);
// X and Y are the item hint's anchor. Nothing for other than the set-hint
// kinds or when no line matches.
void BuildSetHint(IBagServices& Services, int32_t X, int32_t Y, const TGameItem& Item, int Who, bool Side);
void BuildSetHint(IBarOverlay& Overlay, int32_t X, int32_t Y, const TGameItem& Item, int Who, bool Side);
