#pragma once

// The group, guild, friend, ranking and hero-choice windows as the main
// window and the bottom bar reach them: each registers itself here while it
// lives.

class TFrmDlg;
class ISocialRequests;
class TGroupWindow;
class TGuildWindow;
class TFriendWindow;
class TRankingWindow;
class TTakeBackHeroWindow;

struct TSocialWindows {
  TGroupWindow* Group = nullptr;
  TGuildWindow* Guild = nullptr;
  TFriendWindow* Friend = nullptr;
  TRankingWindow* Ranking = nullptr;
  TTakeBackHeroWindow* TakeBackHero = nullptr;
};
extern TSocialWindows SocialWindows;

// Adds the five windows to the form as its families.
void AddSocialWindows(TFrmDlg& Form, ISocialRequests& Requests);
