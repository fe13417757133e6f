/*
 * Draws the demo world's pictures in code: people, riders, horses, creatures, tiles, map objects,
 * items, spell frames and interface pieces. Each picture function fills a Canvas of its own with
 * simple shapes and ends in Take, which hands over the pixels with a drawing offset. For figures,
 * an image number is first decoded into action, direction and frame, then turned into joint
 * positions, and body, hair and weapon are drawn from the same joints so that the layers fit on
 * each other. Later shapes cover earlier ones, so the order of the drawing calls decides what is
 * in front. The results depend on the arguments and the installed font; the one state kept between
 * calls is the font cache in Canvas::Text.
 */
#include "tests/support/demo_world_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/font/font.h"

namespace test_support::demo_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Puts one ARGB colour over another. On a fully transparent destination the source is stored as it
// is, alpha included, so a translucent colour stays translucent there. Otherwise the channels are
// mixed by the source's alpha and the larger of the two alphas is kept: white at alpha 128 over
// opaque black gives channels of 128 and alpha 255.
uint32_t Blend(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255 || (dst >> 24) == 0) return src;
  if (a == 0) return dst;
  auto mix = [&](int shift) {
    const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    return ((s * a + d * (255 - a)) / 255) << shift;
  };
  const uint32_t out_a = std::max(a, dst >> 24);
  return (out_a << 24) | mix(16) | mix(8) | mix(0);
}

// Scales the three colour channels and leaves alpha alone. Results are cut to whole numbers and
// held to 0..255, so factors above 1 brighten until a channel is full: 192 at 0.6 gives 115, 240
// at 1.2 gives 255.
uint32_t Shade(uint32_t argb, double factor) {
  auto ch = [&](int shift) {
    const double v = ((argb >> shift) & 0xFF) * factor;
    return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)) << shift;
  };
  return (argb & 0xFF000000) | ch(16) | ch(8) | ch(0);
}

// One action of the human motion table: first image, frames, images skipped after each direction.
struct Motion {
  // An action takes 8 * (frames + skip) images, one run for each of the eight directions. Walking
  // has 8 * (6 + 2) = 64 images, from 64 to 127.
  int start, frames, skip;
  int action;  // what the figure does
};
enum Action { kStand, kWalk, kRun, kWarPose, kAttack, kWarHit, kBigHit, kCast, kButcher, kStruck, kDie };
// The blocks follow each other without gaps from image 0 to 599, so changing the frames or skip of
// one row means moving the start of every row after it.
constexpr Motion kMotions[] = {
    {0, 4, 4, kStand},      {64, 6, 2, kWalk},     {128, 6, 2, kRun},      {192, 1, 0, kWarPose},
    {200, 6, 2, kAttack},   {264, 6, 2, kWarHit},  {328, 8, 0, kBigHit},   {392, 6, 2, kCast},
    {456, 2, 0, kButcher},  {472, 3, 5, kStruck},  {536, 4, 4, kDie},
};

// The default action of -1 marks an image number that shows nothing; callers test for action < 0
// before they use the other fields.
struct Frame {
  int action = -1, dir = 0, index = 0, count = 1;
};

// Splits an image number into action, direction and frame. Image 75 lies in the walk block: 75 -
// 64 = 11, so direction 11 / 8 = 1 and frame 11 % 8 = 3. Image 70 would be frame 6 of 6 and falls
// into the skipped images, so it comes back as unused, as do negative numbers and those past the
// table.
Frame FrameOf(int f) {
  for (const Motion& m : kMotions) {
    const int per_dir = m.frames + m.skip;
    if (f < m.start || f >= m.start + 8 * per_dir) continue;
    const int dir = (f - m.start) / per_dir, index = (f - m.start) % per_dir;
    if (index >= m.frames) return {};
    return {m.action, dir, index, m.frames};
  }
  return {};
}

struct Point {
  double x, y;
};

// Where the parts of a standing or moving figure are, in a 64 x 96 picture
// whose ground point is (32, 86).
struct Pose {
  // When set, the joints below are not meant for drawing: the body, hair and weapon functions each
  // draw a fixed lying shape instead.
  bool lying = false;
  double fx = 0, fy = 0;  // facing, y squashed
  Point head{32, 30}, neck{32, 40}, hip{32, 64};
  Point shoulder_l{22, 44}, shoulder_r{42, 44}, hand_l{20, 62}, hand_r{44, 62};
  Point hip_l{28, 66}, hip_r{36, 66}, foot_l{28, 86}, foot_r{36, 86};
  // A hit tint over the figure; only HumanBody draws it.
  bool flash = false;
};

// Starts from the standing pose and moves joints according to the action. Direction 0 faces up the
// picture and the count goes clockwise: 2 is right (fx 1, fy about 0), 4 is towards the viewer (fx
// about 0, fy 0.5).
Pose PoseOf(const Frame& fr) {
  Pose p;
  const double angle = fr.dir * kPi / 4;
  p.fx = std::sin(angle);
  p.fy = -std::cos(angle) * 0.5;
  // Runs from 0 on the first frame to 1 on the last; an action with a single frame stays at 0
  // instead of dividing by zero.
  const double t = fr.count > 1 ? static_cast<double>(fr.index) / (fr.count - 1) : 0;
  // Moves every joint except the feet, so the figure can lean, sink or bob while it stays planted
  // on its ground point.
  auto shift_all = [&](double dx, double dy) {
    for (Point* q : {&p.head, &p.neck, &p.hip, &p.shoulder_l, &p.shoulder_r, &p.hand_l, &p.hand_r, &p.hip_l,
                     &p.hip_r})
      q->x += dx, q->y += dy;
  };
  switch (fr.action) {
    case kStand:
      shift_all(0, fr.index % 2);
      break;
    case kWalk:
    case kRun: {
      // Divides by the frame count and not by count - 1, so the frame after the last would equal
      // the first and the cycle loops without a repeated picture. Six walking frames swing by
      // about 0, 5.2, 5.2, 0, -5.2 and -5.2 pixels.
      const double swing = std::sin(2 * kPi * fr.index / fr.count) * (fr.action == kRun ? 10 : 6);
      p.foot_l = {p.foot_l.x + p.fx * swing, p.foot_l.y + p.fy * swing};
      p.foot_r = {p.foot_r.x - p.fx * swing, p.foot_r.y - p.fy * swing};
      // Each hand swings against the foot on its own side, as in a natural step.
      p.hand_l = {p.hand_l.x - p.fx * swing, p.hand_l.y - p.fy * swing};
      p.hand_r = {p.hand_r.x + p.fx * swing, p.hand_r.y + p.fy * swing};
      if (fr.action == kRun) shift_all(p.fx * 3, 2);
      break;
    }
    case kWarPose:
      p.hand_r = {p.shoulder_r.x + p.fx * 10, p.shoulder_r.y + 4 + p.fy * 10};
      p.hand_l = {p.shoulder_l.x + p.fx * 8, p.shoulder_l.y + 6 + p.fy * 8};
      p.foot_l.x -= 4, p.foot_r.x += 4;
      break;
    case kAttack:
    case kWarHit:
    case kBigHit: {
      // The right arm swings from raised to fully stretched along the facing.
      const double reach = (fr.action == kBigHit ? 20 : 16) * std::sin(kPi * t);
      // The hand starts 16 pixels above its usual height and comes down evenly to 0 at the last
      // frame, while reach grows and shrinks again as half a sine wave.
      const double lift = (1 - t) * -16;
      p.hand_r = {p.shoulder_r.x + p.fx * (6 + reach), p.shoulder_r.y + lift + p.fy * (6 + reach) + 6 * t};
      // Runs after the hand is placed, so the lunge of up to 3 pixels carries the striking hand
      // along with the body.
      shift_all(p.fx * 3 * std::sin(kPi * t), 0);
      break;
    }
    case kCast:
      // Both hands start 14 pixels above the shoulders and rise 2 more with each frame, 24 by the
      // sixth.
      p.hand_l = {p.shoulder_l.x - 4, p.shoulder_l.y - 14 - 2 * fr.index};
      p.hand_r = {p.shoulder_r.x + 4, p.shoulder_r.y - 14 - 2 * fr.index};
      break;
    case kButcher:
      // The body sinks by 8 and then 12 pixels over unmoved feet, which reads as crouching. The
      // right hand is set afterwards because its height is fixed at 80, close to the ground,
      // whatever the shift.
      shift_all(p.fx * 4, 8 + 4 * fr.index);
      p.hand_r = {p.hand_r.x + p.fx * 10, 80};
      break;
    case kStruck:
      shift_all(-p.fx * 4, 0);
      p.flash = fr.index == 0;
      break;
    case kDie:
      // The frames before the last sink by 8, 16 and 24 pixels while falling back against the
      // facing by 4, 8 and 12; the last one switches to the lying figure.
      if (fr.index + 1 < fr.count) {
        shift_all(-p.fx * 4 * (fr.index + 1), 8.0 * (fr.index + 1));
      } else {
        p.lying = true;
      }
      break;
    default:
      break;
  }
  return p;
}

constexpr uint32_t kSkin = 0xFFF2C8A0;
constexpr uint32_t kOutline = 0xFF201810;

// Directions 3 to 5 get two eyes and a mouth, the other directions with a clear sideways part a
// profile, and direction 0 no face. The margin of 0.05 is there because the cosine for a sideways
// facing is not exactly zero.
void DrawFace(Canvas& c, const Pose& p) {
  if (p.fy > 0.05) {  // towards the viewer: two eyes and a mouth
    c.Disc(p.head.x - 3 + p.fx * 3, p.head.y - 1, 1.2, 0xFF000000, 0);
    c.Disc(p.head.x + 3 + p.fx * 3, p.head.y - 1, 1.2, 0xFF000000, 0);
    c.Line(p.head.x - 2 + p.fx * 3, p.head.y + 4, p.head.x + 2 + p.fx * 3, p.head.y + 4, 1, 0xFFA02020);
  } else if (std::abs(p.fx) > 0.5) {  // profile: one eye and the nose
    c.Disc(p.head.x + p.fx * 4, p.head.y - 1, 1.2, 0xFF000000, 0);
    c.Disc(p.head.x + p.fx * 8.5, p.head.y + 1, 1.5, kSkin, 0);
  }
}

// Hair style 1 short and brown, 2 long and black, on the head of an upright figure.
void DrawHair(Canvas& c, int style, const Pose& p) {
  // The same two colours are repeated in HumanHair for the lying figure; change them together or
  // the hair changes colour on the last frame of dying.
  const uint32_t hair = style == 1 ? 0xFF6A3A10 : 0xFF181818;
  const bool back = p.fy < -0.05;
  if (style == 2) {  // long hair down to the shoulders
    c.FillRect(static_cast<int>(p.head.x) - 9, static_cast<int>(p.head.y) - 2, 18, back ? 20 : 14, hair);
  }
  // A cap of hair over the top of the head; the whole back of it when facing away.
  if (back) {
    c.FillEllipse(p.head.x, p.head.y, 8.5, 8.5, hair);
  } else {
    c.FillEllipse(p.head.x, p.head.y - 4, 8.5, 5, hair);
  }
}

}  // namespace

Canvas::Canvas(int width, int height, uint32_t fill) {
  picture_.width = width;
  picture_.height = height;
  // The width is widened before the multiplication so that the product is formed in size_t and not
  // in int.
  picture_.pixels.assign(static_cast<std::size_t>(width) * height, fill);
}

// Drops points outside the picture, so shapes may reach over the edge without checks of their own,
// and blends the rest with what is already there.
void Canvas::Pixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
  uint32_t& d = picture_.pixels[static_cast<std::size_t>(y) * picture_.width + x];
  d = Blend(d, argb);
}

// The loops are cut to the picture beforehand; a width or height of zero or less draws nothing.
void Canvas::FillRect(int x, int y, int w, int h, uint32_t argb) {
  for (int j = std::max(0, y); j < std::min(picture_.height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(picture_.width, x + w); ++i) Pixel(i, j, argb);
}

// The four strips lie inside the given box and overlap in the corners, so a translucent colour
// would be blended twice there. The frames in these pictures use opaque colours.
void Canvas::FrameRect(int x, int y, int w, int h, uint32_t argb, int thickness) {
  FillRect(x, y, w, thickness, argb);
  FillRect(x, y + h - thickness, w, thickness, argb);
  FillRect(x, y, thickness, h, argb);
  FillRect(x + w - thickness, y, thickness, h, argb);
}

// Fills row by row, with alpha interpolated like the colours. The first row is exactly the top
// colour and the last exactly the bottom one; a single row gets the top colour.
void Canvas::Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
  for (int j = 0; j < h; ++j) {
    const double t = h > 1 ? static_cast<double>(j) / (h - 1) : 0;
    auto ch = [&](int shift) {
      const double a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      return static_cast<uint32_t>(a + (b - a) * t) << shift;
    };
    FillRect(x, y + j, w, 1, ch(24) | ch(16) | ch(8) | ch(0));
  }
}

// Tests the centre of each pixel, hence the 0.5, against the ellipse equation. Radii of zero or
// less return early, since they are divided by below.
void Canvas::FillEllipse(double cx, double cy, double rx, double ry, uint32_t argb) {
  if (rx <= 0 || ry <= 0) return;
  for (int j = static_cast<int>(std::floor(cy - ry)); j <= static_cast<int>(std::ceil(cy + ry)); ++j)
    for (int i = static_cast<int>(std::floor(cx - rx)); i <= static_cast<int>(std::ceil(cx + rx)); ++i) {
      const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1) Pixel(i, j, argb);
    }
}

// The outline is a disc one pixel larger painted underneath, so it shows through a translucent
// fill. An outline with zero alpha, usually passed as plain 0, means none.
void Canvas::Disc(double cx, double cy, double r, uint32_t argb, uint32_t outline) {
  if (outline >> 24) FillEllipse(cx, cy, r + 1, r + 1, outline);
  FillEllipse(cx, cy, r, r, argb);
}

// Stamps dots along the line at two steps per pixel of length, close enough to leave no gaps: a
// length of 14 takes 28 steps.
void Canvas::Line(double x0, double y0, double x1, double y1, double thickness, uint32_t argb) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  // At least one step, so a line of zero length becomes a single dot and the division by steps is
  // valid.
  const int steps = std::max(1, static_cast<int>(len * 2));
  const double r = thickness / 2;
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    // Up to a thickness of 1.2 a dot is one pixel; a round stamp that small could miss every pixel
    // centre and leave holes.
    if (r <= 0.6) {
      Pixel(static_cast<int>(x), static_cast<int>(y), argb);
    } else {
      for (int j = static_cast<int>(y - r); j <= static_cast<int>(y + r); ++j)
        for (int i = static_cast<int>(x - r); i <= static_cast<int>(x + r); ++i) {
          const double dx = i + 0.5 - x, dy = j + 0.5 - y;
          // Written directly instead of through Pixel, so the bounds are checked here.
          // Neighbouring stamps overlap heavily, and blending them would build a translucent
          // colour up; this way the facing mark 0xC0FFFF00 keeps its alpha of 0xC0 along its whole
          // length. It also replaces what was below instead of mixing with it.
          if (dx * dx + dy * dy <= r * r && i >= 0 && j >= 0 && i < picture_.width && j < picture_.height)
            picture_.pixels[static_cast<std::size_t>(j) * picture_.width + i] = argb;
        }
    }
  }
}

// Tests each pixel centre of the bounding box against the three sides.
void Canvas::Triangle(double x0, double y0, double x1, double y1, double x2, double y2, uint32_t argb) {
  const int minx = static_cast<int>(std::floor(std::min({x0, x1, x2})));
  const int maxx = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
  const int miny = static_cast<int>(std::floor(std::min({y0, y1, y2})));
  const int maxy = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
  // The sign tells on which side of the line from a to b the point lies; zero is on the line.
  auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int j = miny; j <= maxy; ++j)
    for (int i = minx; i <= maxx; ++i) {
      const double px = i + 0.5, py = j + 0.5;
      const double a = edge(x0, y0, x1, y1, px, py), b = edge(x1, y1, x2, y2, px, py),
                   c = edge(x2, y2, x0, y0, px, py);
      // Accepts all signs positive or all negative, so the corners may be given in either turning
      // direction.
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Pixel(i, j, argb);
    }
}

void Canvas::Text(int x, int y, std::string_view gbk, uint32_t rgb, int pixel_size, bool centre, bool outline) {
  // Fonts stay open: opening one reads its face file.
  static std::map<int, std::shared_ptr<plat::font::Font>> fonts;
  // One font for each pixel size. A failed opening leaves an empty entry, so the next call with
  // that size tries again.
  std::shared_ptr<plat::font::Font>& font = fonts[pixel_size];
  if (!font) font = plat::font::Font::Open("宋体", pixel_size, 0);
  // Without a font the picture is still made, just without its text.
  if (!font) return;
  const plat::font::Extent size = font->Measure(gbk);
  if (centre) x -= size.cx / 2;
  // One spare pixel on each side of the text; the x - 1 and y - 1 further down take this margin
  // off again.
  plat::font::Bitmap bitmap(size.cx + 2, size.cy + 2);
  font->Draw(bitmap, 1, 1, gbk, 0xFFFFFF);
  // The outline goes into the neighbours of each letter pixel, but not where the letters
  // themselves cover. Neighbours may fall outside the bitmap: those count as uncovered, and Pixel
  // drops what lies off the canvas.
  for (int j = 0; j < bitmap.height; ++j)
    for (int i = 0; i < bitmap.width; ++i) {
      if (!bitmap.At(i, j)) continue;
      if (outline)
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di) {
            const int ox = i + di, oy = j + dj;
            const bool covered = ox >= 0 && oy >= 0 && ox < bitmap.width && oy < bitmap.height && bitmap.At(ox, oy);
            if (!covered) Pixel(x - 1 + ox, y - 1 + oy, 0xFF101010);
          }
    }
  for (int j = 0; j < bitmap.height; ++j)
    for (int i = 0; i < bitmap.width; ++i)
      if (bitmap.At(i, j)) Pixel(x - 1 + i, y - 1 + j, 0xFF000000 | rgb);
}

// Blends the piece in at (x, y), measured from its top left corner; the piece's own drawing offset
// is not used.
void Canvas::Paste(const LibraryImage& piece, int x, int y) {
  for (int j = 0; j < piece.picture.height; ++j)
    for (int i = 0; i < piece.picture.width; ++i) Pixel(x + i, y + j, piece.picture.At(i, j));
}

// Moves the pixels out instead of copying them, so this has to be the last call on a canvas.
LibraryImage Canvas::Take(int16_t px, int16_t py) {
  LibraryImage image;
  image.picture = std::move(picture_);
  image.px = px;
  image.py = py;
  return image;
}

// ---- people ----

constexpr int kHumanW = 64, kHumanH = 96;
// The offset is chosen so that the ground point lands on (24, 20): -8 + 32 = 24 and -66 + 86 = 20.
// The horse and rider offsets aim at the same point, which keeps mounted and walking figures on
// one spot.
constexpr int16_t kHumanPX = 24 - kHumanW / 2, kHumanPY = 20 - 86;

bool HumanFrameUsed(int frame) { return FrameOf(frame).action >= 0; }

// Any sex other than 0 gets the red cloth, but only 1 gets the dress. An unused image number
// returns a picture of the normal size with nothing drawn on it.
LibraryImage HumanBody(int sex, bool clothed, int frame) {
  const Frame fr = FrameOf(frame);
  Canvas c(kHumanW, kHumanH);
  if (fr.action < 0) return c.Take();
  const Pose p = PoseOf(fr);
  const uint32_t cloth = clothed ? (sex ? 0xFFC03050 : 0xFF3050C0) : 0xFF9A9A9A;
  const uint32_t legs = clothed ? Shade(cloth, 0.6) : kSkin;
  // Facing mark on the ground, so the direction reads at a glance.
  c.Line(32, 86, 32 + p.fx * 14, 86 + p.fy * 14, 2, 0xC0FFFF00);
  if (p.lying) {
    // The head lies on the side away from the facing, as after a fall backwards: facing right (fx
    // 1) gives dx = -1 and a head centred at x = 8. HumanHair repeats this choice and has to agree
    // with it.
    const double dx = -p.fx >= 0 ? 1 : -1;
    c.FillEllipse(32, 82, 22, 6, kOutline);
    c.FillEllipse(32, 82, 21, 5, cloth);
    c.Disc(32 + dx * 24, 80, 7, kSkin, kOutline);
    c.Line(32 + dx * 22, 77, 32 + dx * 26, 83, 1, 0xFF000000);  // closed eyes
    c.Line(32 + dx * 26, 77, 32 + dx * 22, 83, 1, 0xFF000000);
    return c.Take(kHumanPX, kHumanPY);
  }
  const bool back = p.fy < -0.05;
  // Legs, torso, arms, head.
  c.Line(p.hip_l.x, p.hip_l.y, p.foot_l.x, p.foot_l.y, 5, kOutline);
  // Both dark outlines are laid down before either leg is filled, so no dark edge cuts through a
  // leg where the two cross.
  c.Line(p.hip_r.x, p.hip_r.y, p.foot_r.x, p.foot_r.y, 5, kOutline);
  c.Line(p.hip_l.x, p.hip_l.y, p.foot_l.x, p.foot_l.y, 3, legs);
  c.Line(p.hip_r.x, p.hip_r.y, p.foot_r.x, p.foot_r.y, 3, legs);
  // Facing away, the arms come before the torso so that it hides their upper part; otherwise they
  // are drawn after it, in front.
  if (back) {
    c.Line(p.shoulder_l.x, p.shoulder_l.y, p.hand_l.x, p.hand_l.y, 4, kSkin);
    c.Line(p.shoulder_r.x, p.shoulder_r.y, p.hand_r.x, p.hand_r.y, 4, kSkin);
  }
  const double tx = p.neck.x, ty = p.neck.y;
  c.FillRect(static_cast<int>(tx) - 11, static_cast<int>(ty) + 2, 22, 26, kOutline);
  c.FillRect(static_cast<int>(tx) - 10, static_cast<int>(ty) + 3, 20, 24, cloth);
  if (sex == 1) c.Triangle(tx - 10, ty + 22, tx + 10, ty + 22, tx, ty + 10, Shade(cloth, 1.2));  // a dress front
  if (sex == 1) c.Triangle(tx - 14, ty + 36, tx + 14, ty + 36, tx, ty + 16, cloth);
  // Without clothes, the upper 10 of the torso's 24 rows are painted over in skin colour and the
  // grey below stays as a garment.
  if (!clothed) c.FillRect(static_cast<int>(tx) - 10, static_cast<int>(ty) + 3, 20, 10, kSkin);
  if (!back) {
    c.Line(p.shoulder_l.x, p.shoulder_l.y, p.hand_l.x, p.hand_l.y, 5, kOutline);
    c.Line(p.shoulder_r.x, p.shoulder_r.y, p.hand_r.x, p.hand_r.y, 5, kOutline);
    c.Line(p.shoulder_l.x, p.shoulder_l.y, p.hand_l.x, p.hand_l.y, 3, clothed ? cloth : kSkin);
    c.Line(p.shoulder_r.x, p.shoulder_r.y, p.hand_r.x, p.hand_r.y, 3, clothed ? cloth : kSkin);
  }
  c.Disc(p.hand_l.x, p.hand_l.y, 2, kSkin, kOutline);
  c.Disc(p.hand_r.x, p.hand_r.y, 2, kSkin, kOutline);
  c.Disc(p.head.x, p.head.y, 8, kSkin, kOutline);
  DrawFace(c, p);
  // At alpha 0x60 the red takes a little over a third of the colour on the figure. On empty pixels
  // around it the translucent red is stored as it is, so the flash shows as a halo too.
  if (p.flash) c.FillEllipse(32, 56, 20, 36, 0x60FF2020);
  return c.Take(kHumanPX, kHumanPY);
}

// Goes through the same frame and pose as HumanBody, so the hair fits the body picture of the same
// number. Styles other than 1 and 2 give an empty picture.
LibraryImage HumanHair(int style, int frame) {
  const Frame fr = FrameOf(frame);
  Canvas c(kHumanW, kHumanH);
  if (fr.action < 0 || (style != 1 && style != 2)) return c.Take();
  const Pose p = PoseOf(fr);
  if (p.lying) {
    const uint32_t hair = style == 1 ? 0xFF6A3A10 : 0xFF181818;
    const double dx = -p.fx >= 0 ? 1 : -1;
    c.FillEllipse(32 + dx * 28, 80, 4, 7, hair);
    return c.Take(kHumanPX, kHumanPY);
  }
  DrawHair(c, style, p);
  return c.Take(kHumanPX, kHumanPY);
}

// Only weapon 1 has a drawing; other numbers give an empty picture that can still be layered like
// the rest.
LibraryImage HumanWeapon(int weapon, int frame) {
  const Frame fr = FrameOf(frame);
  Canvas c(kHumanW, kHumanH);
  if (fr.action < 0 || weapon != 1) return c.Take();
  const Pose p = PoseOf(fr);
  if (p.lying) {
    c.Line(20, 90, 46, 90, 3, 0xFFC8C8D0);
    return c.Take(kHumanPX, kHumanPY);
  }
  // The blade continues the line from shoulder to hand, so it follows each swing without data of
  // its own. The length is held to at least 1 to keep the division valid when the two points meet.
  double dx = p.hand_r.x - p.shoulder_r.x, dy = p.hand_r.y - p.shoulder_r.y;
  const double len = std::max(1.0, std::hypot(dx, dy));
  dx /= len, dy /= len;
  if (fr.action == kStand || fr.action == kWalk || fr.action == kRun) dx = p.fx * 0.5, dy = 0.85;  // held down
  const double bx = p.hand_r.x + dx * 24, by = p.hand_r.y + dy * 24;
  c.Line(p.hand_r.x, p.hand_r.y, bx, by, 4, 0xFF303040);
  c.Line(p.hand_r.x, p.hand_r.y, bx, by, 2, 0xFFE0E0F0);
  // The guard runs 4 pixels to both sides of the hand at a right angle to the blade, which is what
  // swapping dx and dy with one sign turned gives.
  c.Line(p.hand_r.x - dy * 4, p.hand_r.y + dx * 4, p.hand_r.x + dy * 4, p.hand_r.y - dx * 4, 2, 0xFFB08020);
  return c.Take(kHumanPX, kHumanPY);
}

// ---- a rider on a horse ----

namespace {

// A mounted figure's frame: the human table's stand, walk, run and war pose
// (the first 200 of a 320-image block); a direction's unused images repeat its
// last frame, so a run of images that crosses them still animates.
Frame MountedFrameOf(int f) {
  // Cuts the table off where the attack block starts; images from 200 on count as unused for
  // riders.
  if (f < 0 || f >= 200) return {};
  for (const Motion& m : kMotions) {
    const int per_dir = m.frames + m.skip;
    if (f < m.start || f >= m.start + 8 * per_dir) continue;
    // Image 70 is position 6 in a walk of 6 frames and becomes frame 5, where FrameOf would call
    // it unused.
    const int index = std::min((f - m.start) % per_dir, m.frames - 1);
    return {m.action, (f - m.start) / per_dir, index, m.frames};
  }
  return {};
}

// The horse in a 96 x 80 picture whose ground point is (48, 72); the rider's
// pictures are 96 x 96 with the ground point at (48, 86).
constexpr int kHorseW = 96, kHorseH = 80, kRiderH = 96;
constexpr int16_t kHorsePX = 24 - kHorseW / 2, kHorsePY = 20 - 72, kRiderPY = 20 - 86;

// Where the horse's back is in the rider's picture, its facing and the
// sideways direction across it (both squashed like the ground).
struct Mounted {
  // The sideways vector points to the figure's right hand. Facing right (direction 2) it is about
  // (0, 0.5), down the picture and so towards the viewer.
  double fx = 0, fy = 0, sx = 0, sy = 0;
  double bob = 0;   // the back rises in a step
  double gait = 0;  // the legs' swing along the facing
};

Mounted MountedOf(const Frame& fr) {
  Mounted m;
  const double angle = fr.dir * kPi / 4;
  m.fx = std::sin(angle), m.fy = -std::cos(angle) * 0.5;
  m.sx = std::cos(angle), m.sy = std::sin(angle) * 0.5;
  const double phase = 2 * kPi * fr.index / std::max(1, fr.count);
  if (fr.action == kWalk) m.gait = std::sin(phase) * 6;
  // The absolute sine lifts the back twice in each stride of the legs, by up to 4 pixels.
  if (fr.action == kRun) m.gait = std::sin(phase) * 10, m.bob = std::abs(std::sin(phase)) * 4;
  if (fr.action == kStand) m.bob = fr.index % 2;
  return m;
}

constexpr uint32_t kCoat = 0xFF8A5428, kCoatDark = 0xFF3A2010, kMane = 0xFF201008;

// The rider's pose on the saddle, in the 96 x 96 picture.
Pose RiderPose(const Frame& fr, const Mounted& m) {
  Pose p;
  p.fx = m.fx, p.fy = m.fy;
  // 86 - 72 converts from the horse's picture to the rider's, 46 is the middle of the horse's body
  // and 14 the way up to the saddle: 46 in all, less the bob. The joints below hang on this value,
  // so the rider rises with the horse.
  const double sy = 86 - 72 + 46 - 14 - m.bob;  // the saddle's top in the rider's picture
  p.hip = {48, sy};
  p.neck = {48, sy - 22};
  p.head = {48 + m.fx * 2, sy - 30};
  p.shoulder_l = {48 - m.sx * 9, sy - 19 - m.sy * 9};
  p.shoulder_r = {48 + m.sx * 9, sy - 19 + m.sy * 9};
  const double reach = fr.action == kWarPose ? 14 : 9;
  p.hand_l = {48 + m.fx * reach - m.sx * 5, sy - 6 + m.fy * reach - m.sy * 5};
  p.hand_r = {48 + m.fx * reach + m.sx * 5, sy - 6 + m.fy * reach + m.sy * 5};
  p.hip_l = {48 - m.sx * 6, sy - m.sy * 6};
  p.hip_r = {48 + m.sx * 6, sy + m.sy * 6};
  p.foot_l = {48 - m.sx * 12 + m.fx * 4, sy + 16 - m.sy * 12};
  p.foot_r = {48 + m.sx * 12 + m.fx * 4, sy + 16 + m.sy * 12};
  return p;
}

}  // namespace

LibraryImage HorseBody(int frame) {
  const Frame fr = MountedFrameOf(frame);
  Canvas c(kHorseW, kHorseH);
  if (fr.action < 0) return c.Take();
  const Mounted m = MountedOf(fr);
  // Only the body, and the head, tail and leg tops fixed to it, rise with the bob; the hooves are
  // placed from the fixed ground height further down.
  const double cx = 48, cy = 46 - m.bob;  // the middle of the body
  const double front_x = cx + m.fx * 18, front_y = cy + m.fy * 18;
  const double rear_x = cx - m.fx * 18, rear_y = cy - m.fy * 18;
  c.Line(48, 72, 48 + m.fx * 22, 72 + m.fy * 22, 2, 0xC0FFFF00);  // facing mark on the ground
  auto head = [&] {
    const double nx = front_x + m.fx * 8, ny = front_y + m.fy * 8 - 20;
    c.Line(front_x, front_y - 4, nx, ny, 11, kCoatDark);
    c.Line(front_x, front_y - 4, nx, ny, 8, kCoat);
    c.Line(front_x - m.fx * 2, front_y - 8, nx - m.fx * 2, ny - 3, 3, kMane);
    const double hx = nx + m.fx * 7, hy = ny + 2 + m.fy * 7;
    c.FillEllipse(hx, hy, 6 + 4 * std::abs(m.fx), 6, kCoatDark);
    c.FillEllipse(hx, hy, 5 + 4 * std::abs(m.fx), 5, kCoat);
    c.Triangle(nx - 3, ny - 3, nx + 1, ny - 3, nx - 1, ny - 10, kCoatDark);  // an ear
    // Facing the viewer both eyes show, 3 pixels to each side; turned sideways or half towards the
    // viewer there is one, and facing away none.
    if (m.fy > -0.05) c.Disc(hx + m.fx * 3 + (std::abs(m.fx) < 0.5 ? 3 : 0), hy - 2, 1.2, 0xFF000000, 0);
    if (m.fy > -0.05 && std::abs(m.fx) < 0.5) c.Disc(hx - 3, hy - 2, 1.2, 0xFF000000, 0);
  };
  auto legs = [&](bool near) {
    for (int end : {1, -1})
      for (int side : {1, -1}) {
        // Each leg passes this test in exactly one of the two calls. Facing right, sy is 0.5, so
        // side 1 is near and side -1 far; in direction 0 sy is 0 and all four legs are drawn in
        // the far pass.
        if ((side * m.sy > 0) != near) continue;
        // The product of end and side gives diagonal legs the same sign, so front right moves with
        // rear left, as in a trot.
        const double swing = m.gait * end * side;
        const double tx = cx + m.fx * 13 * end + m.sx * 6 * side, ty = cy + m.fy * 13 * end + m.sy * 6 * side + 4;
        const double gx = 48 + m.fx * 13 * end + m.sx * 6 * side + m.fx * swing;
        const double gy = 70 + m.fy * 13 * end + m.sy * 6 * side + m.fy * swing;
        c.Line(tx, ty, gx, gy, 5, kCoatDark);
        c.Line(tx, ty, gx, gy, 3, kCoat);
        c.FillRect(static_cast<int>(gx) - 2, static_cast<int>(gy) - 1, 5, 3, 0xFF202020);  // a hoof
      }
  };
  // Far legs, then (facing away) the head, the body, the near legs, the tail
  // and saddle, and (facing the viewer) the head in front.
  const bool away = m.fy < -0.05;
  legs(false);
  if (away) head();
  c.Line(rear_x, rear_y - 3, rear_x - m.fx * 8, rear_y + 14, 4, kMane);  // the tail
  c.Line(rear_x, rear_y, front_x, front_y, 22, kCoatDark);
  c.Line(rear_x, rear_y, front_x, front_y, 19, kCoat);
  legs(true);
  c.FillEllipse(cx, cy - 8, 9, 5, 0xFF9A1A1A);  // the saddle
  if (!away) head();
  return c.Take(kHorsePX, kHorsePY);
}

// Drawn apart from the horse in a taller picture, to be laid over HorseBody of the same number.
// The cloth colours are those of HumanBody, so a figure looks the same after mounting.
LibraryImage MountedBody(int sex, bool clothed, int frame) {
  const Frame fr = MountedFrameOf(frame);
  Canvas c(kHorseW, kRiderH);
  if (fr.action < 0) return c.Take();
  const Pose p = RiderPose(fr, MountedOf(fr));
  const uint32_t cloth = clothed ? (sex ? 0xFFC03050 : 0xFF3050C0) : 0xFF9A9A9A;
  const uint32_t legs = clothed ? Shade(cloth, 0.6) : kSkin;
  for (auto [hip, foot] : {std::pair{p.hip_l, p.foot_l}, std::pair{p.hip_r, p.foot_r}}) {
    c.Line(hip.x, hip.y, foot.x, foot.y, 6, kOutline);
    c.Line(hip.x, hip.y, foot.x, foot.y, 4, legs);
  }
  const bool back = p.fy < -0.05;
  // Kept as one step because its place changes: before the torso when facing away, after it
  // otherwise.
  auto arms = [&] {
    for (auto [shoulder, hand] : {std::pair{p.shoulder_l, p.hand_l}, std::pair{p.shoulder_r, p.hand_r}}) {
      c.Line(shoulder.x, shoulder.y, hand.x, hand.y, 5, kOutline);
      c.Line(shoulder.x, shoulder.y, hand.x, hand.y, 3, clothed ? cloth : kSkin);
      c.Disc(hand.x, hand.y, 2, kSkin, kOutline);
    }
  };
  if (back) arms();
  const int tx = static_cast<int>(p.neck.x), ty = static_cast<int>(p.neck.y);
  c.FillRect(tx - 10, ty + 1, 20, 23, kOutline);
  c.FillRect(tx - 9, ty + 2, 18, 21, cloth);
  if (sex == 1) c.Triangle(tx - 9, ty + 18, tx + 9, ty + 18, tx, ty + 8, Shade(cloth, 1.2));  // a dress front
  if (!clothed) c.FillRect(tx - 9, ty + 2, 18, 9, kSkin);
  if (!back) arms();
  c.Disc(p.head.x, p.head.y, 8, kSkin, kOutline);
  DrawFace(c, p);
  return c.Take(kHorsePX, kRiderPY);
}

// Needs no lying case, since the mounted frames end before the dying action.
LibraryImage MountedHair(int style, int frame) {
  const Frame fr = MountedFrameOf(frame);
  Canvas c(kHorseW, kRiderH);
  if (fr.action < 0 || (style != 1 && style != 2)) return c.Take();
  DrawHair(c, style, RiderPose(fr, MountedOf(fr)));
  return c.Take(kHorsePX, kRiderPY);
}

// The repeated images count as used here: 70 is used for a rider but not for a figure on foot.
bool MountedFrameUsed(int frame) { return MountedFrameOf(frame).action >= 0; }

LibraryImage SelectionFigure(int job, int sex, int frame, bool turning) {
  // Turning moves on one direction every second frame and shows the first standing image of each:
  // frame 5 gives 5 / 2 = 2 and image 16, direction 2, with a full turn in 16 frames. Otherwise
  // the four standing images 32 to 35 of direction 4, facing the viewer, repeat.
  const int f = turning ? (frame / 2 % 8) * 8 : 4 * 8 + frame % 4;  // stand frames of a direction
  LibraryImage image = HumanBody(sex, true, f);
  // The layers have the body's size, so one index addresses the same pixel in all three. The
  // weapon comes last and covers the hair; jobs other than 0 get an empty weapon layer.
  for (const LibraryImage& layer : {HumanHair(sex ? 2 : 1, f), HumanWeapon(job == 0 ? 1 : 0, f)})
    for (std::size_t i = 0; i < image.picture.pixels.size(); ++i)
      if ((layer.picture.pixels[i] >> 24) >= 128) image.picture.pixels[i] = layer.picture.pixels[i];
  // Twice the size of a figure in the world, feet on the anchor point; the
  // job's name over the head, drawn at its own size (not scaled).
  const plat::image::Picture& small = image.picture;
  Canvas big(small.width * 2, small.height * 2);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) big.Pixel(x, y, small.At(x / 2, y / 2));
  static constexpr const char* jobs[] = {"战士", "法师", "道士", "刺客"};
  big.Text(small.width, 2, jobs[std::clamp(job, 0, 3)], 0xFFFFFF, 14, true);
  // The ground point (32, 86) has become (64, 172) in the doubled picture, and the offset is
  // exactly its negative.
  return big.Take(static_cast<int16_t>(-small.width), static_cast<int16_t>(-86 * 2));
}

LibraryImage NpcFigure(int dir3, bool act, int frame) {
  Canvas c(kHumanW, kHumanH);
  const double fx = dir3 == 0 ? -0.7 : dir3 == 1 ? 0 : 0.7;
  const uint32_t robe = 0xFF806030;
  c.FillRect(20, 42, 24, 44, kOutline);
  c.FillRect(21, 43, 22, 42, robe);
  c.Disc(32, 32, 8, kSkin, kOutline);
  c.Disc(32 + fx * 4 - 3, 31, 1.2, 0xFF000000, 0);
  c.Disc(32 + fx * 4 + 3, 31, 1.2, 0xFF000000, 0);
  c.FillEllipse(32 + fx * 3, 39, 5, 5, 0xFFF0F0F0);  // a white beard
  c.Triangle(22, 26, 42, 26, 32, 12, 0xFF2A5A2A);    // a pointed hat
  // Half a sine wave over five frames: the staff starts at 0, peaks near 9.5 pixels at frames 2
  // and 3 and would be back at 0 at frame 5.
  const double lift = act ? std::sin(frame * kPi / 5) * 10 : 0;
  c.Line(44, 48, 50, 40 - lift, 3, robe);
  c.Line(50, 30 - lift, 50, 88, 2, 0xFF503010);  // his staff
  c.Text(32, 0, "NPC", 0xFFFF80, 10, true);
  return c.Take(kHumanPX, kHumanPY);
}

// Draws one of two bodies, a slime or a bird. In both, action 1 moves, 2 attacks, 5 reddens on its
// first frame, 6 collapses and 7 lies dead; other numbers give the resting shape.
LibraryImage Creature(int action, int dir, int frame, int frames, bool slime) {
  Canvas c(48, 48);
  const double angle = dir * kPi / 4;
  const double fx = std::sin(angle), fy = -std::cos(angle) * 0.5;
  const double cx = 24, cy = 30;
  if (slime) {
    // The last frame of the collapse already equals the dead picture, so nothing jumps when action
    // 7 follows.
    const bool dead = action == 7 || (action == 6 && frame + 1 >= frames);
    const double squash = action == 1 ? std::sin(2 * kPi * frame / std::max(1, frames)) * 3
                          : action == 6 ? frame
                                        : 0;
    const double lunge = action == 2 ? std::sin(kPi * frame / std::max(1, frames - 1)) * 6 : 0;
    const double bx = cx + fx * lunge, by = cy + 6 + fy * lunge;
    // The collapse takes one pixel of half height per frame, and the centre sinks by half of what
    // is lost: a dead slime has ry 3 and lies 3.5 pixels lower.
    const double ry = dead ? 3 : 10 - squash;
    c.FillEllipse(bx, by + (10 - ry) / 2, 14, ry + 1, 0xFF104010);
    c.FillEllipse(bx, by + (10 - ry) / 2, 13, ry, action == 5 && frame == 0 ? 0xFFFF8080 : 0xC040D040);
    if (!dead && fy >= -0.05) {
      c.Disc(bx - 4 + fx * 4, by - 2, 1.5, 0xFF000000, 0);
      c.Disc(bx + 4 + fx * 4, by - 2, 1.5, 0xFF000000, 0);
    }
    return c.Take(0, -20);
  }
  if (action == 6 || action == 7) {
    const bool flat = action == 7 || frame + 1 >= frames;
    c.FillEllipse(cx, cy + 8, 12, flat ? 5 : 9 - frame, 0xFF202020);
    c.FillEllipse(cx, cy + 8, 11, flat ? 4 : 8 - frame, 0xFFF0F0F0);
    c.Line(cx - 3, cy + 5, cx + 1, cy + 9, 1, 0xFF000000);
    c.Line(cx + 1, cy + 5, cx - 3, cy + 9, 1, 0xFF000000);
    return c.Take(0, -20);
  }
  const double step = action == 1 ? std::sin(2 * kPi * frame / std::max(1, frames)) * 3 : 0;
  // Zero on the first and last frame and up to 6 pixels between them, so the attack starts and
  // ends in the resting pose. The divisor is held to at least 1 for single-frame actions.
  const double peck = action == 2 ? std::sin(kPi * frame / std::max(1, frames - 1)) * 6 : 0;
  c.Line(cx - 3, cy + 6, cx - 3 + step, cy + 14, 2, 0xFFE0A000);
  c.Line(cx + 3, cy + 6, cx + 3 - step, cy + 14, 2, 0xFFE0A000);
  c.FillEllipse(cx, cy, 11, 9, 0xFF202020);
  c.FillEllipse(cx, cy, 10, 8, action == 5 && frame == 0 ? 0xFFFF8080 : 0xFFF8F8F8);
  // The peck pushes the head forward along the sideways facing and down by the same amount.
  const double hx = cx + fx * (8 + peck), hy = cy - 9 + fy * 8 + peck;
  c.Disc(hx, hy, 5, 0xFFF8F8F8, 0xFF202020);
  c.Triangle(hx - 2, hy - 5, hx + 2, hy - 5, hx, hy - 9, 0xFFE02020);  // the comb
  c.Triangle(hx + fx * 4, hy + 1, hx + fx * 9 + 1, hy + 2, hx + fx * 4, hy + 3, 0xFFF0B000);
  if (fy >= -0.05) c.Disc(hx + fx * 2, hy - 1, 1, 0xFF000000, 0);
  return c.Take(0, -20);
}

// Each source pixel becomes a 2 x 2 block. The offset is not doubled but reduced by (ax, ay);
// passing a point of the small picture keeps that point in place. With px -8 and ax 32 the new
// offset is -40, and -40 + 64 equals -8 + 32.
LibraryImage Doubled(const LibraryImage& image, int ax, int ay) {
  const plat::image::Picture& small = image.picture;
  Canvas big(small.width * 2, small.height * 2);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) big.Pixel(x, y, small.At(x / 2, y / 2));
  return big.Take(static_cast<int16_t>(image.px - ax), static_cast<int16_t>(image.py - ay));
}

// ---- ground, objects, items ----

LibraryImage GroundTile(int kind) {
  Canvas c(96, 64);
  // Grass light enough for the dark green system lines to read on.
  static constexpr uint32_t colours[] = {0xFF6EBE5A, 0xFF78C85F, 0xFF9C8C6C, 0xFF8A5A2A, 0xFF2A5AB0};
  const uint32_t base = colours[std::clamp(kind, 0, 4)];
  c.FillRect(0, 0, 96, 64, base);
  // A fixed seed for each kind, so a tile comes out the same on every run.
  uint32_t seed = 1234u + static_cast<uint32_t>(kind) * 77u;
  for (int n = 0; n < 60; ++n) {
    // Relies on unsigned arithmetic wrapping around. The shifts below leave values that fit a
    // positive int, so the remainders are never negative.
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 16) % 96, y = static_cast<int>(seed >> 8) % 64;
    // With an odd factor and an odd addend the lowest bit flips on every step, so light and dark
    // specks alternate, 30 of each.
    c.FillRect(x, y, 2, 2, Shade(base, (seed & 1) ? 1.2 : 0.8));
  }
  if (kind == 2) c.FrameRect(0, 0, 96, 64, Shade(base, 0.8));
  if (kind == 3)
    for (int y = 0; y < 64; y += 8) c.FillRect(0, y, 96, 1, Shade(base, 0.6));
  if (kind == 4)
    for (int y = 6; y < 64; y += 12) c.Line(8, y, 40, y + 2, 1, 0xFF80B0FF), c.Line(52, y + 4, 88, y + 2, 1, 0xFF80B0FF);
  return c.Take();
}

LibraryImage SmallTile(int kind) {
  Canvas c(48, 32);
  if (kind == 0) {
    static constexpr uint32_t petals[] = {0xFFFF4040, 0xFFFFFF40, 0xFFFFFFFF, 0xFFFF80FF};
    for (int n = 0; n < 4; ++n) c.Disc(8 + n * 10, 10 + (n % 2) * 10, 2.5, petals[n], 0xFF205020);
  } else {
    for (int n = 0; n < 6; ++n) c.Disc(6 + n * 7, 12 + (n % 3) * 5, 2, 0xFFB0B0B0, 0xFF505050);
  }
  return c.Take();
}

// The label is used only by the signpost, which is also what unknown kinds turn into.
LibraryImage MapObject(int kind, std::string_view label) {
  switch (kind) {
    case 0: {  // a tree: trunk and a round crown, bottom on its cell
      Canvas c(48, 112);
      c.FillRect(20, 70, 8, 42, 0xFF5A3A1A);
      c.Disc(24, 48, 22, 0xFF2A7A2A, 0xFF103010);
      c.Disc(16, 40, 8, 0xFF3A9A3A, 0);
      return c.Take();
    }
    case 1: {  // a brick wall
      Canvas c(48, 80);
      c.FillRect(0, 0, 48, 80, 0xFF8A4A3A);
      for (int y = 0; y < 80; y += 10) {
        c.FillRect(0, y, 48, 1, 0xFFD0C0B0);
        // The joints start at 12 in one row and at 0 in the next, 24 apart, so every other row of
        // bricks is shifted by half a brick.
        for (int x = (y / 10) % 2 ? 0 : 12; x < 48; x += 24) c.FillRect(x, y, 1, 10, 0xFFD0C0B0);
      }
      c.FrameRect(0, 0, 48, 80, 0xFF301010);
      return c.Take();
    }
    case 2:
    case 3: {  // a door, closed or open
      Canvas c(48, 80);
      c.FillRect(0, 0, 48, 80, 0xFF8A4A3A);
      c.FillRect(6, 10, 36, 70, kind == 2 ? 0xFF7A4A1A : 0xFF101010);
      c.FrameRect(6, 10, 36, 70, 0xFF301010, 2);
      if (kind == 2) c.Disc(34, 48, 2, 0xFFE0C040, 0xFF000000);
      c.Text(24, 0, kind == 2 ? "门" : "开", 0xFFFFFF, 10, true);
      return c.Take();
    }
    case 4: {  // lamp light, drawn blended: bright centre fading out
      Canvas c(64, 64);
      // Goes from the largest disc to the smallest, each brighter one covering the middle of the
      // last: v rises from 255 - 210 = 45 at radius 30 to 241 at radius 2.
      for (int r = 30; r > 0; r -= 2) {
        const uint32_t v = static_cast<uint32_t>(255 - r * 7);
        c.FillEllipse(32, 32, r, r, 0xFF000000 | (v << 16) | (v * 3 / 4 << 8) | (v / 3));
      }
      return c.Take(-8, 20);
    }
    default: {  // a signpost with a label
      Canvas c(64, 72);
      c.FillRect(30, 30, 5, 42, 0xFF5A3A1A);
      c.FillRect(2, 8, 60, 24, 0xFF202020);
      c.FillRect(3, 9, 58, 22, 0xFFC8A060);
      // Dark text on a light board, so the dark outline is switched off.
      c.Text(32, 13, label, 0x202020, 12, true, false);
      return c.Take();
    }
  }
}

LibraryImage ItemPicture(int look, bool ground) {
  const int size = ground ? 32 : 40;
  Canvas c(size, size);
  // The shapes are laid out on a 40-pixel grid and scaled: on the ground s is 0.8, so a sword tip
  // at 32 lands at 25.6.
  const double s = size / 40.0;
  switch (look) {
    case 1:  // a red potion bottle
      c.FillRect(static_cast<int>(17 * s), static_cast<int>(6 * s), static_cast<int>(6 * s), static_cast<int>(8 * s), 0xFFB0B0B0);
      c.Disc(20 * s, 24 * s, 11 * s, 0xFFE02020, 0xFF400000);
      c.Disc(16 * s, 20 * s, 3 * s, 0xFFFF9090, 0);
      break;
    case 2:  // a sword
      c.Line(8 * s, 32 * s, 32 * s, 8 * s, 5 * s, 0xFF303040);
      c.Line(8 * s, 32 * s, 32 * s, 8 * s, 3 * s, 0xFFE0E0F0);
      c.Line(6 * s, 24 * s, 16 * s, 34 * s, 3 * s, 0xFFB08020);
      break;
    case 3:  // a robe
      c.Triangle(8 * s, 36 * s, 32 * s, 36 * s, 20 * s, 6 * s, 0xFF3050C0);
      c.FillRect(static_cast<int>(4 * s), static_cast<int>(10 * s), static_cast<int>(32 * s), static_cast<int>(6 * s), 0xFF3050C0);
      c.FrameRect(static_cast<int>(4 * s), static_cast<int>(10 * s), static_cast<int>(32 * s), static_cast<int>(6 * s), 0xFF102060);
      break;
    default:  // a candle
      c.FillRect(static_cast<int>(16 * s), static_cast<int>(14 * s), static_cast<int>(8 * s), static_cast<int>(22 * s), 0xFFF0F0D0);
      c.FillEllipse(20 * s, 9 * s, 3 * s, 5 * s, 0xFFFFC020);
      break;
  }
  // On the ground the offset centres the 32-pixel picture on its anchor; the larger picture starts
  // at its top left corner.
  return c.Take(ground ? -16 : 0, ground ? -16 : 0);
}

LibraryImage SpellFrame(int frame, int frames, uint32_t colour) {
  Canvas c(64, 64);
  // A spell with a single frame is shown at full size.
  const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1;
  const double r = 6 + 24 * t;
  // Discs shrink by 3 pixels and get brighter inwards, so the glow is strongest in the middle. At
  // r = 30 the factor goes from about 0.23 at the rim to 0.92 at the innermost disc.
  for (double k = r; k > 0; k -= 3) c.FillEllipse(32, 32, k, k, Shade(colour, 1.0 - k / (r + 1) * 0.8) | 0xFF000000);
  return c.Take(-32, -32);
}

// ---- interface ----

LibraryImage Background(int width, int height, std::string_view title, uint32_t top, uint32_t bottom) {
  Canvas c(width, height);
  c.Gradient(0, 0, width, height, top, bottom);
  // Strips of black at alpha 0x20 darken the gradient by about an eighth, so they read as pillars
  // in any pair of colours.
  for (int x = 0; x < width; x += 64) c.FillRect(x, height - 120, 32, 120, 0x20000000);
  c.Text(width / 2, 40, title, 0xFFE080, 32, true);
  return c.Take();
}

LibraryImage Panel(int width, int height, std::string_view title) {
  Canvas c(width, height);
  c.Gradient(0, 0, width, height, 0xF0303848, 0xF0181C28);
  c.FrameRect(0, 0, width, height, 0xFFB09050, 3);
  c.FrameRect(4, 4, width - 8, height - 8, 0xFF605030, 1);
  if (!title.empty()) c.Text(width / 2, 8, title, 0xFFE0A0, 14, true);
  return c.Take();
}

// State 1 is brighter with a yellow caption; state 2 turns the gradient of the normal state upside
// down and moves the caption one pixel right and down, which looks pressed in.
LibraryImage Button(int width, int height, std::string_view label, int state, int text_size) {
  Canvas c(width, height);
  const uint32_t top = state == 2 ? 0xFF503010 : state == 1 ? 0xFFA07030 : 0xFF805020;
  const uint32_t bottom = state == 2 ? 0xFF805020 : state == 1 ? 0xFF704010 : 0xFF503010;
  c.Gradient(0, 0, width, height, top, bottom);
  // A button lower than 16 rows keeps a thin frame and the font's sharp 12
  // pixels, which reach over its frame rather than shrink out of legibility.
  const bool low = height < 16;
  c.FrameRect(0, 0, width, height, 0xFFE0C080, low ? 1 : 2);
  // The caption fits inside the frame: a GBK pair is one full-width glyph.
  int glyphs2 = 0;  // in half widths
  for (std::size_t i = 0; i < label.size(); ++i) {
    // A byte from 0x81 up starts a pair only if another byte follows; a lone one at the end counts
    // as a half-width glyph.
    const bool pair = static_cast<unsigned char>(label[i]) >= 0x81 && i + 1 < label.size();
    glyphs2 += pair ? 2 : 1;
    i += pair ? 1 : 0;
  }
  // At least the font's sharp 12 pixels where the frame leaves room for them.
  int size = low ? 12 : std::clamp(height - 12, 12, 16);
  // A glyph pair is as wide as the font size, so this is the largest size that fits. Four pairs on
  // a button 60 wide and 28 high: 54 * 2 / 8 = 13, below the 16 the height allows. Below 9 it does
  // not shrink further, and a very long caption then runs over the frame.
  if (glyphs2 > 0 && !low) size = std::clamp((width - 6) * 2 / glyphs2, 9, size);
  // A size given by the caller replaces the fitted one without any check against the button.
  if (text_size > 0) size = text_size;
  c.Text(width / 2 + (state == 2 ? 1 : 0), (height - size) / 2 + (state == 2 ? 1 : 0), label,
         state == 1 ? 0xFFFF80 : 0xFFFFFF, size, true);
  return c.Take();
}

LibraryImage Glow(int size, int frame, uint32_t colour) {
  Canvas c(size, size);
  // The brightness swings between 0.2 and 1.0 and repeats every 40 frames.
  const double pulse = 0.6 + 0.4 * std::sin(frame * kPi / 20);
  for (double r = size / 2.0; r > 0; r -= 2)
    c.FillEllipse(size / 2.0, size / 2.0, r, r, Shade(colour, pulse * (1 - r / (size / 2.0 + 1))) | 0xFF000000);
  return c.Take(static_cast<int16_t>(-size / 2), static_cast<int16_t>(-size / 2));
}

// The radius stays a pixel short of the half size and the fill another one, so the outline fits
// inside the picture.
LibraryImage Ball(int size, std::string_view label, uint32_t colour) {
  Canvas c(size, size);
  const double r = size / 2.0 - 1;
  c.Disc(size / 2.0, size / 2.0, r - 1, colour, 0xFF101010);
  c.FillEllipse(size / 2.0 - r / 3, size / 2.0 - r / 3, r / 4, r / 5, 0x80FFFFFF);
  if (!label.empty()) c.Text(size / 2, size / 2 - 8, label, 0xFFFFFF, 16, true);
  return c.Take();
}

LibraryImage Bar(int width, int height, uint32_t colour) {
  Canvas c(width, height);
  c.Gradient(0, 0, width, height, colour, Shade(colour, 0.6));
  return c.Take();
}

// Panel returns a finished picture, so its pixels are copied to a new canvas before the labels can
// be written on it. Label positions count from the panel's top left corner.
LibraryImage FormPanel(int width, int height, std::string_view title, std::initializer_list<PanelLabel> labels) {
  LibraryImage base = Panel(width, height, title);
  Canvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.Pixel(x, y, base.picture.At(x, y));
  for (const PanelLabel& l : labels) c.Text(l.x, l.y, l.text, 0xF0E0B0, 12);
  return c.Take();
}

// Joins two panels into an L: a strip along the bottom from row top down and a column at the right
// from x = right on. The two tests keep the lookups inside each panel, so top and right must lie
// within the picture. Where the panels overlap, the bottom strip is drawn second and covers the
// column.
LibraryImage BarPanel(int width, int height, int top, int right) {
  LibraryImage base = Panel(width, height - top, "");
  LibraryImage side = Panel(width - right, height, "");
  Canvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (x >= right) c.Pixel(x, y, side.picture.At(x - right, y));
      if (y >= top) c.Pixel(x, y, base.picture.At(x, y - top));
    }
  return c.Take();
}

// The bits of sides choose the gold edges: 1 top, 2 right, 4 bottom, 8 left. A value of 9 gives a
// top left corner, and 0 a plain dark piece.
LibraryImage Edge(int width, int height, int sides) {
  Canvas c(width, height, 0xFF1C2434);
  const uint32_t gold = 0xFFB09050;
  if (sides & 1) c.FillRect(0, 0, width, 3, gold);
  if (sides & 2) c.FillRect(width - 3, 0, 3, height, gold);
  if (sides & 4) c.FillRect(0, height - 3, width, 3, gold);
  if (sides & 8) c.FillRect(0, 0, 3, height, gold);
  return c.Take();
}

}  // namespace test_support::demo_art
