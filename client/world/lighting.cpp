// The light pass: light added into the darkness of LightSurface by lit map
// objects, ground events, actors, flying objects and magic effects.
#include <cstdlib>

#include "client/engine/debug_out.h"
#include "client/engine/dx_texture.h"
#include "client/state/client_globals.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "client/world/scene_draw_host.h"

void TPlayScene::DrawLighting() {
  TDXTexture* light = LightSurface.get();
  if (!GameMap || !PlayerActor) return;
  TMap& map = *GameMap;
  TActor* player = PlayerActor;
  const TRect& v = map.ViewRect;
  // Screen position of the view's top left cell, moved against the player's step shift so that
  // lights scroll smoothly. Cells are 48 by 32 pixels: with ox = -96, the cell three columns right
  // of v.Left starts at 48.
  const int ox = TileOffsetX - player->ShiftX - 96, oy = -player->ShiftY - 64;
  auto cellLeft = [&](int x) { return ox + (x - v.Left) * 48; };
  auto rowBase = [&](int y) { return oy + (y - v.Top) * 32; };
  const bool reconnect = SceneDrawHost && SceneDrawHost->GateReconnect();
  try {
    // The 20 extra rows serve map lights alone. Their sprite is drawn 260 pixels above the row, so
    // a cell below the view can still throw light into it.
    for (int y = v.Top; y <= v.Bottom + 20; ++y) {
      const int j = y - map.WindowY;
      if (j < 0) continue;
      if (TDXTexture* sprite = light ? LightSprite(1) : nullptr) {
        for (int i = v.Left - map.WindowX - 2; i <= v.Right - map.WindowX + 2; ++i) {
          if (i < 0 || i >= 120 || j >= 120) continue;
          const TMapCell* cell = map.WindowCell(i, j);
          if (!cell || (cell->FrontImage & 0x7FFF) == 0 || !(cell->AnimByte & kAnimBlend)) continue;
          light->DrawScaled(sprite, 0xFFFFFFFF, static_cast<float>(cellLeft(map.WindowX + i) - 220),
                            static_cast<float>(rowBase(y) - 260), 64, 64, 1.5f, 1.2f, 104);
        }
      }
      // While the gate reconnects, the map lights above are still drawn, but events, actors and
      // flying objects are left out.
      if (y > v.Bottom || reconnect) continue;
      if (SceneEvents) {
        for (int32_t e = 0; e < SceneEvents->Count(); ++e) {
          int32_t ex = 0, ey = 0;
          SceneEvents->EventCell(e, ex, ey);
          if (ey == y && SceneEvents->EventHasLight(e)) SceneEvents->DrawEventLight(e, light, cellLeft(ex), rowBase(y) - 82);
        }
      }
      auto actorLight = [&](TActor& a) {
        const int level = a.GetLightLevel();
        // The player is exempt from both tests, so it is lit even at level 0 or in stealth.
        if (&a != player && (level <= 0 || a.Stealth)) return;
        a.DrawLight(light, cellLeft(a.DrawX) + a.ShiftX, rowBase(a.DrawY) - 32 + a.ShiftY, level);
      };
      if (Actors.empty()) {
        if (player->DrawY == y) actorLight(*player);
      } else {
        // Distance uses the logical cell X, Y, but the row is matched on DrawY, so an actor is lit
        // once, in the row where it is drawn.
        for (const auto& a : Actors)
          if (std::abs(player->X - a->X) <= 10 && std::abs(player->Y - a->Y) <= 8 && a->DrawY == y) actorLight(*a);
      }
      for (const auto& f : FlyObjects)
        if (f->RowCellY() == y) f->DrawEffLight(light);
    }
  } catch (...) {
    DebugOut("DrawLighting");
    return;
  }
  // Reached only if the row pass did not throw, since its handler returns. A throw here skips the
  // effects that follow in the list.
  try {
    for (const auto& e : Effects) e->DrawEffLight(light);
  } catch (...) {
    DebugOut("DrawLighting: Effect");
  }
}
