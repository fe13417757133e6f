#include <algorithm>
#include <cstdlib>

#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/scenes/draw_screen.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/state_helpers.h"
#include "client/world/actor.h"
#include "client/world/actor_host.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "client/world/scene_draw_host.h"
#include "client/world/world_host.h"
#include "platform/clock/clock.h"
#include "shared/delphi/ticks.h"

namespace {

constexpr uint32_t kPickUpAllColor = 0xF0CAA6;

// The name's place over an item drawn at (X, Y).
int NameLeft(int X, const std::string& Name) { return X + 6 - static_cast<int>(Name.size() / 2) * 6; }

void DrawCentered(TDXTexture* Dest, int X, int Y, IImageTexture* Image, uint8_t Fade) {
  TDXTexture* t = AsDXTexture(Image);
  if (!t) return;
  const int x = X - t->Width / 2, y = Y - t->Height / 2;
  if (Fade) DrawImageFaded(Dest, x, y, t->GetClientRect(), t, Fade);
  else DrawImage(Dest, x, y, t->GetClientRect(), t, true);
}

// Steps an effect row's shared frame counter and draws its frame at (X, Y).
void DrawItemEffect(TDXTexture* Dest, int X, int Y, TStdEffect& Row) {
  const uint32_t now = plat::clock::GetTickCount();
  if (Row.EffectTime < 0 || MoreThanElapsed(now, static_cast<uint32_t>(Row.Tick), static_cast<uint32_t>(Row.EffectTime))) {
    Row.Tick = static_cast<int32_t>(now);
    if (++Row.Frame >= Row.EffectCount) Row.Frame = 0;
  }
  int px = 0, py = 0;
  TDXTexture* t = AsDXTexture(GetLibImageXY(LibraryByName(Row.EffectName), Row.EffectLook + Row.Frame, px, py));
  if (!t) return;
  const int x = X + px + Row.EffectX, y = Y + py + Row.EffectY;
  if (Row.EffectType < 2) DrawBlend(Dest, x, y, t, Row.EffectType == 1);
  else DrawImage(Dest, x, y, t->GetClientRect(), t, true);
}

bool ActorItemSpotTaken(const TActor& Actor, int OX, int OY, int Upto) {
  const int count = static_cast<int>(Actor.ShownItems.size());
  if (Upto > count) return false;
  for (int j = 0; j <= Upto && j < count; ++j)
    if (Actor.ShownItems[j].X == OX && Actor.ShownItems[j].Y == OY) return true;
  return false;
}

bool InPlayScene(const TActor* Actor) {
  if (!Actor || !PlayScene) return false;
  for (const auto& a : PlayScene->Actors)
    if (a.get() == Actor) return true;
  return false;
}

}  // namespace

void FindActorItemSpot(const TActor& Actor, int Rings, int Upto, int& OX, int& OY) {
  for (int r = 1; r <= Rings; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        OX = dx;
        OY = dy;
        if (!ActorItemSpotTaken(Actor, dx, dy, Upto)) return;
      }
}

void DrawActorLabels(IOverlayPainter& Painter, TDXTexture* Dest, int X, int Y, uint32_t Color,
                     const std::string& Text) {
  std::string_view rest = Text;
  while (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
  for (int k = 0; k < 11 && !rest.empty(); ++k) {
    const size_t cut = rest.find('\\');
    const std::string_view line = rest.substr(0, cut);
    const uint32_t colour = line.find("(可探索)") != std::string_view::npos ? 0x5AC663 : Color;
    Painter.Text(Dest, X - Painter.TextWidth(line) / 2, Y + 12 * k, line, colour, 0, 255, false);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
}

void TDrawScreen::DrawPlayLabels(TDXTexture* Dest) {
  DrawGroundItemLabels(Dest);
  DrawFocusActorItems(Dest);
  if (InPlayScene(FocusActor)) DrawActorLabel(Dest, *FocusActor, false);
  if (SceneDrawHost && SceneDrawHost->MouseOverPlayer() && PlayerActor) DrawActorLabel(Dest, *PlayerActor, true);
  if (LabelHost && (LabelHost->AreaState() & 4)) Painter->Text(Dest, 0, 0, "攻城区域", 0xFFFFFF, 0, 255, false);
}

void TDrawScreen::DrawGroundItemLabels(TDXTexture* Dest) {
  if (!GameMap || !PlayScene) return;
  const bool pickUpAll = LabelHost && LabelHost->PickUpAllShown();
  const TPlayScene& scene = *PlayScene;
  for (const auto& owned : GroundItems) {
    TDropItem& item = *owned;
    if (std::abs(PlayerActor->X - item.X) > scene.HalfViewX || std::abs(PlayerActor->Y - item.Y) > scene.HalfViewY)
      continue;
    const int x = (item.X - GameMap->ViewRect.Left) * 48 + scene.ViewOriginX + 24;
    const int y = (item.Y - GameMap->ViewRect.Top - 1) * 32 + scene.ViewOriginY + 16;
    if (TShowItem* filter = FindFilterItem(item.Name)) {
      if (filter->ShowName) {
        if (filter->EffectIndex >= 0)
          if (TStdEffect* row = GetStdEffect(filter->EffectIndex)) DrawItemEffect(Dest, x, y, *row);
        const uint32_t colour = filter->RareHint ? 255 : static_cast<uint32_t>(filter->Color);
        Painter->Text(Dest, NameLeft(x, item.Name), y - 23, item.Name, colour, 0, 255, false);
      }
    } else if (pickUpAll) {
      Painter->Text(Dest, NameLeft(x, item.Name), y - 23, item.Name, kPickUpAllColor, 0, 255, false);
    }
    if (item.Bounce) {
      item.BounceTime = plat::clock::GetTickCount();
      if (item.BounceFalling) {
        item.BounceOffset -= 3;
        if (item.BounceOffset <= 0) item.Bounce = 0;
      } else {
        item.BounceOffset += 5;
        if (item.BounceOffset > 24) item.BounceFalling = 1;
      }
      if (TDXTexture* t = AsDXTexture(GetGroundItemImage(item.Looks)))
        DrawImage(Dest, x - t->Width / 2, y - t->Height / 2 - item.BounceOffset, t->GetClientRect(), t, true);
    }
  }
}

void TDrawScreen::DrawFocusActorItems(TDXTexture* Dest) {
  if (!InPlayScene(FocusActor) || FocusActor->Dead) return;
  TActor& actor = *FocusActor;
  const bool pickUpAll = LabelHost && LabelHost->PickUpAllShown();
  for (size_t i = 0; i < actor.ShownItems.size(); ++i) {
    TShownItem& shown = actor.ShownItems[i];
    if (shown.X == 999 && shown.Y == 999) {
      int ox = 0, oy = 0;
      FindActorItemSpot(actor, 3, static_cast<int>(i), ox, oy);
      shown.X = ox;
      shown.Y = oy;
    }
    const int x = actor.NameX + shown.X * 48 + 24, y = actor.NameY + shown.Y * 32 + 16;
    DrawCentered(Dest, x, y, GetGroundItemImage(shown.Item.Def.Look), 180);
    const std::string name = shown.Item.Def.Name.Str();
    if (TShowItem* filter = FindFilterItem(name)) {
      if (filter->ShowName)
        Painter->Text(Dest, NameLeft(x, name), y - 23, name, filter->RareHint ? 255 : static_cast<uint32_t>(filter->Color),
                      0, 180, false);
    } else if (pickUpAll) {
      Painter->Text(Dest, NameLeft(x, name), y - 23, name, kPickUpAllColor, 0, 180, false);
    }
  }
}

void TDrawScreen::DrawActorLabel(TDXTexture* Dest, TActor& Actor, bool Player) {
  if (!Player && (Actor.Race == 103 || Actor.Race == 122)) return;
  const std::string label = Actor.NamePrefix + "\\" + Actor.Name;
  DrawActorLabels(*Painter, Dest, Actor.NameX, Actor.NameY + 30, Actor.NameColour, label);
  if ((!Player && Actor.Race == 50) || Actor.NameIconNumber == 0) return;
  IImageTexture* icon = Actor.NameIconKind > 10
                            ? GetKindLibImage(Actor.NameIconKind - 10, Actor.NameIconNumber)
                            : GetLibImage(Libraries[LibraryId::Prguse_16].get(), Actor.NameIconNumber);
  if (TDXTexture* t = AsDXTexture(icon))
    DrawImage(Dest, Actor.NameX - 16 - Painter->TextWidth(Actor.Name) / 2,
              Actor.NameY + 18 + 12 * CountFields(label, '\\'), t->GetClientRect(), t, true);
}
