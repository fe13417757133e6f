#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/image_library_writer.h"

// Pictures drawn for the demo world: people, creatures, ground, objects,
// items and the pieces of the interface, each legible as what it stands for.
namespace test_support::demo_art {

// A picture being drawn: A8R8G8B8, transparent at start.
class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill = 0);
  int width() const { return picture_.width; }
  int height() const { return picture_.height; }

  void Pixel(int x, int y, uint32_t argb);
  void FillRect(int x, int y, int w, int h, uint32_t argb);
  void FrameRect(int x, int y, int w, int h, uint32_t argb, int thickness = 1);
  // Top-to-bottom blend from `top` to `bottom`.
  void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
  void FillEllipse(double cx, double cy, double rx, double ry, uint32_t argb);
  void Disc(double cx, double cy, double r, uint32_t argb, uint32_t outline = 0xFF000000);
  void Line(double x0, double y0, double x1, double y1, double thickness, uint32_t argb);
  void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint32_t argb);
  // GBK text with its top-left corner at (x, y); `centre` centres it on x.
  void Text(int x, int y, std::string_view gbk, uint32_t rgb, int pixel_size = 12, bool centre = false,
            bool outline = true);

  // `piece` with its top-left corner at (x, y), its pixels as they are.
  void Paste(const LibraryImage& piece, int x, int y);

  LibraryImage Take(int16_t px = 0, int16_t py = 0);

 private:
  plat::image::Picture picture_;
};

// Human layers. `sex` 0 male, 1 female; `clothed` picks a robe over plain
// clothes; `frame` is the image number inside a 600-image block.
LibraryImage HumanBody(int sex, bool clothed, int frame);
// Hair style 1 short, 2 long; others give an empty picture.
LibraryImage HumanHair(int style, int frame);
// Weapon 1 a sword; others give an empty picture.
LibraryImage HumanWeapon(int weapon, int frame);
// True when a 600-image block has a picture at `frame`.
bool HumanFrameUsed(int frame);

// A rider on a horse: `frame` is the image number inside a 320-image block,
// drawn for the stand, walk, run and war pose frames.
bool MountedFrameUsed(int frame);
LibraryImage HorseBody(int frame);
LibraryImage MountedBody(int sex, bool clothed, int frame);
// Hair style 1 short, 2 long; others give an empty picture.
LibraryImage MountedHair(int style, int frame);

// A character of the selection screen: robed body, hair and sword; `turning`
// shows frame `frame` of a turn through the eight directions, else a
// standing loop facing the viewer.
LibraryImage SelectionFigure(int job, int sex, int frame, bool turning);

// A village elder facing one of three directions; `act` waves.
LibraryImage NpcFigure(int dir3, bool act, int frame);
// A chicken (`slime` false) or a green slime; action 0 stand, 1 walk,
// 2 attack, 5 struck, 6 die, 7 corpse.
LibraryImage Creature(int action, int dir, int frame, int frames, bool slime = false);
// `image` at twice its size, its anchor kept: (ax, ay) is the picture's point
// that stays on the same screen place.
LibraryImage Doubled(const LibraryImage& image, int ax, int ay);

// 96 x 64 ground tile of a kind: 0 grass, 1 grass with clover, 2 road, 3 planks, 4 water.
LibraryImage GroundTile(int kind);
// 48 x 32 small tile: 0 flowers, 1 pebbles.
LibraryImage SmallTile(int kind);
// Map objects: 0 tree, 1 wall, 2 closed door, 3 open door, 4 lamp light (blended), 5 signpost.
LibraryImage MapObject(int kind, std::string_view label);
// Item pictures by look: 1 potion, 2 sword, 3 robe, 4 candle; `ground` is the smaller ground form.
LibraryImage ItemPicture(int look, bool ground);
// One frame of a spell effect (a ball of fire growing and fading).
LibraryImage SpellFrame(int frame, int frames, uint32_t colour);

// Interface pieces.
LibraryImage Background(int width, int height, std::string_view title, uint32_t top, uint32_t bottom);
LibraryImage Panel(int width, int height, std::string_view title);
// state 0 normal, 1 under the mouse, 2 pressed.
LibraryImage Button(int width, int height, std::string_view label, int state, int text_size = 0);
LibraryImage Glow(int size, int frame, uint32_t colour);
// A round gauge ball of `colour` with a highlight and a caption.
LibraryImage Ball(int size, std::string_view label, uint32_t colour);
LibraryImage Bar(int width, int height, uint32_t colour);
// A piece of a framed panel: a dark surface with a gold line along the
// sides named by `sides` (1 top, 2 right, 4 bottom, 8 left).
// A panel with labels at places of its own (the names beside a form's fields).
struct PanelLabel {
  int x, y;
  const char* text;
};
LibraryImage FormPanel(int width, int height, std::string_view title, std::initializer_list<PanelLabel> labels);
// The bottom bar's picture: a panel from row `top` down, and from the top
// only right of column `right`; transparent elsewhere.
LibraryImage BarPanel(int width, int height, int top, int right);
LibraryImage Edge(int width, int height, int sides);

}  // namespace test_support::demo_art
