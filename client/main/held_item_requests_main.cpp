/*
 * Passes the held item's drop requests, for player and hero, on to the main window unchanged.
 */
#include "client/main/held_item_requests_main.h"

#include "client/main/main_window.h"

void THeldItemRequests::SendDropItem(const std::string& Name, int32_t MakeIndex) {
  main_.SendDropItem(Name, MakeIndex);
}

void THeldItemRequests::SendHeroDropItem(const std::string& Name, int32_t MakeIndex) {
  main_.SendHeroDropItem(Name, MakeIndex);
}
