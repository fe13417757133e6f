/*
 * Builds the five social windows, hands their ownership to the form, and defines the global
 * through which other code finds them.
 */
#include "client/windows/npc_social/social_windows.h"

#include <memory>

#include "client/windows/frm_dlg.h"
#include "client/windows/npc_social/friend_window.h"
#include "client/windows/npc_social/group_window.h"
#include "client/windows/npc_social/guild_window.h"
#include "client/windows/npc_social/ranking_window.h"
#include "client/windows/npc_social/take_back_hero_window.h"

TSocialWindows SocialWindows;

// TTakeBackHeroWindow keeps Requests by reference, so that object must outlive the window.
void AddSocialWindows(TFrmDlg& Form, ISocialRequests& Requests) {
  Form.AddFamily(std::make_unique<TGroupWindow>(Form, Requests));
  Form.AddFamily(std::make_unique<TGuildWindow>(Form, Requests));
  Form.AddFamily(std::make_unique<TFriendWindow>(Form));
  Form.AddFamily(std::make_unique<TRankingWindow>(Form, Requests));
  Form.AddFamily(std::make_unique<TTakeBackHeroWindow>(Form, Requests));
}
