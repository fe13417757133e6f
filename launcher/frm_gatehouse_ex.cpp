/*
 * Reads the data appended to the program file, makes its skin picture the window's background and,
 * where that picture has clear pixels, cuts the window down to what is drawn. The constructor
 * loads the data and creates a borderless form that calls Build, so a frame draws the skin first
 * and the main form's controls over it. UpdateSkin works out the skin's share of the window shape
 * and Build the controls' share; ApplyShape joins the two. Controls take part only after
 * ShowAndLink has handed over the main form.
 */
#include "launcher/frm_gatehouse_ex.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/app/window_shape.h"
#include "platform/image/image.h"
#include "platform/ui/open_popups.h"

namespace gatehouse {

namespace {
// Client size while there is no skin picture, used to create the form and by ClientWidth and
// ClientHeight.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
}  // namespace

void SkinAlpha(plat::image::Picture& picture, const TLauncherSettings& settings) {
  if (picture.source.format == plat::image::Format::Png && picture.source.hasAlpha) return;
  auto key = static_cast<uint32_t>(settings.ColorKey);
  // The setting keeps the outer two colour bytes in the opposite order to the pixels, so they are
  // swapped: a key of 0x0000FF becomes 0xFF0000. The top byte of the setting is dropped.
  uint32_t keyArgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  for (uint32_t& p : picture.pixels) {
    // The comparison leaves out the pixel's alpha byte. A match becomes 0, which UpdateSkin later
    // counts as clear.
    if (settings.ColorKeyMode != 0 && (p & 0xFFFFFF) == keyArgb) {
      p = 0;
    } else {
      p |= 0xFF000000u;
    }
  }
}

bool SkinFitsScreen(std::span<const uint8_t> picture, plat::app::Point screen, plat::image::Error* error) {
  // Without a screen size, the largest window the programs show.
  const int maxWidth = screen.x > 0 ? screen.x : plat::image::kMaxShownSide;
  const int maxHeight = screen.y > 0 ? screen.y : plat::image::kMaxShownSide;
  const std::optional<plat::image::PictureDimensions> size = plat::image::PictureSize(picture);
  if (!size) {
    error->kind = plat::image::Failure::Malformed;
    error->message = "the picture's size cannot be read from its header";
    return false;
  }
  // A picture exactly as large as the screen still fits: on a 1920 x 1080 screen 1920 x 1080
  // passes and 1921 x 1080 is refused.
  if (size->width <= static_cast<uint32_t>(maxWidth) && size->height <= static_cast<uint32_t>(maxHeight)) return true;
  error->kind = plat::image::Failure::Unsupported;
  error->message = "larger than the screen (" + std::to_string(size->width) + " x " + std::to_string(size->height) + ")";
  return false;
}

TFrmGatehouseEx::TFrmGatehouseEx(const std::filesystem::path& program) : program_(program) {
  // FormCreate: the appended data, then the skin picture.
  formsLinked_ = false;
  bitsPerPixel_ = plat::ui::DisplayBitsPerPixel();
  std::string error;
  std::optional<TAppendedData> data = ReadAppendedData(program, &error);
  // No form exists yet at this point, so a program without readable data ends here with no window
  // made.
  if (!data) throw std::runtime_error(error);
  data_ = std::move(*data);
  form_ = std::make_unique<plat::ui::Form>("Gatehouse", kDefaultWidth, kDefaultHeight);
  form_->Window().SetBordered(false);
  form_->Window().SetResizable(false);
  form_->OnBuild = [this] { Build(); };
  UpdateSkin();
  // Centred after UpdateSkin, which may have changed the window from 800 x 600 to the picture's
  // size.
  form_->Window().CenterOnScreen();
}

TFrmGatehouseEx::~TFrmGatehouseEx() {
  // The picture's texture lives in the form's context: drop it first.
  mainImage_.Clear();
}

int TFrmGatehouseEx::ClientWidth() const { return mainImage_.Empty() ? kDefaultWidth : mainImage_.Width(); }
int TFrmGatehouseEx::ClientHeight() const { return mainImage_.Empty() ? kDefaultHeight : mainImage_.Height(); }

// Starts from a whole window, so a missing, oversized or undecodable picture leaves skinClear_
// false and ApplyShape takes away any earlier shape.
void TFrmGatehouseEx::UpdateSkin() {
  skinClear_ = false;
  skinParts_.clear();
  if (data_.Background.empty()) {
    mainImage_.Clear();
  } else {
    plat::image::Error error;
    std::optional<plat::image::Picture> picture;
    if (SkinFitsScreen(data_.Background, plat::app::ScreenSize(), &error)) {
      picture = plat::image::Decode(data_.Background, &error);
    }
    if (!picture) {
      DebugOut("skin picture does not decode: " + error.message);
      mainImage_.Clear();
    } else {
      backgroundIsPng_ = picture->source.format == plat::image::Format::Png;
      SkinAlpha(*picture, data_.Settings);
      // Only alpha 0 counts as clear; a picture whose weakest pixels are half transparent keeps
      // the window whole.
      skinClear_ = std::any_of(picture->pixels.begin(), picture->pixels.end(),
                               [](uint32_t p) { return (p >> 24) == 0; });
      // The pixels have to be read here, before Set below takes the picture over.
      if (skinClear_) skinParts_ = plat::app::OpaqueParts(picture->pixels, picture->width, picture->height);
      mainImage_.Set(std::move(*picture));
    }
  }
  // Both sizes come from mainImage_, so this follows the Set or Clear above.
  form_->Window().SetClientSize(ClientWidth(), ClientHeight());
  ApplyShape();
}

void TFrmGatehouseEx::ApplyShape() {
  if (!skinClear_) {
    shape_.clear();
    shapeApplied_ = form_->Window().ClearShape();
    return;
  }
  shape_ = skinParts_;
  // controlParts_ still holds the parts of the last shaped frame, so applying the skin again does
  // not cut the controls away until the next Build.
  shape_.insert(shape_.end(), controlParts_.begin(), controlParts_.end());
  shapeApplied_ = form_->Window().SetShape(shape_);
}

std::vector<plat::app::Rect> TFrmGatehouseEx::ControlParts() const {
  std::vector<plat::app::Rect> parts;
  if (!main_) return parts;
  // Each part is cut to the window: placements come from the appended data.
  const double clientWidth = ClientWidth(), clientHeight = ClientHeight();
  auto add = [&](double left, double top, double width, double height) {
    // Left and top round down, right and bottom up, so a partly covered pixel counts: left 10.4
    // with width 20.3 gives x 10 to 31, a width of 21. A part with nothing inside the window is
    // dropped.
    double x0 = std::max(left, 0.0), y0 = std::max(top, 0.0);
    double x1 = std::min(std::ceil(left + width), clientWidth), y1 = std::min(std::ceil(top + height), clientHeight);
    if (x1 <= x0 || y1 <= y0) return;
    auto x = static_cast<int>(x0), y = static_cast<int>(y0);
    parts.push_back({x, y, static_cast<int>(x1) - x, static_cast<int>(y1) - y});
  };
  // A text label shows only its text.
  auto text = [&add](double left, double top, const std::string& caption) {
    if (caption.empty()) return;
    auto [w, h] = plat::ui::TextSize(caption);
    add(left, top, w + 1, h + 1);  // + 1: the bold copy
  };
  const TFrmMain& m = *main_;
  double lineHeight = plat::ui::TextSize("Ag").second + 4;  // a framed one-line control
  for (std::size_t tag = 1; tag < m.ControlList.size(); ++tag) {
    const TControl* c = m.ControlList[tag];
    if (!c || !c->Visible) continue;
    double left = c->Left, top = c->Top, width = c->Width, height = c->Height;
    if (c == &m.lbInfo) {
      text(left, top, m.lbInfo.Caption);
    } else if (auto* button = dynamic_cast<const TImageButton*>(c)) {
      // The pixels with alpha of the picture it shows, and its caption.
      const plat::image::Picture& picture = button->CurrentPicture().Pixels();
      for (const plat::app::Rect& r : plat::app::OpaqueParts(picture.pixels, picture.width, picture.height))
        add(left + r.left, top + r.top, r.width, r.height);
      std::string caption = Trim(button->Caption());
      if (!caption.empty()) {
        auto [w, h] = plat::ui::TextSize(caption);
        // The caption is centred on the placement: 40 wide on a button of 100, it starts 30 in.
        add(left + (width - w) / 2, top + (height - h) / 2, w + 1, h + 1);  // + 1: the shadow of a disabled one
      }
    } else if (auto* box = dynamic_cast<const TCheckBox*>(c)) {
      // The box, a gap and the caption, which may run past the placement.
      double caption = plat::ui::TextSize(box->Caption).first;
      // With a line height of 20 and a caption 90 wide the box needs 20 + 4 + 90 + 1 = 115, so a
      // placement of 100 is widened to 115.
      add(left, top, std::max(width, lineHeight + 4 + caption + 1), std::max(height, lineHeight));
    } else if (dynamic_cast<const TComboBox*>(c)) {
      add(left, top, width, std::max(height, lineHeight));
    } else {
      add(left, top, width, height);
    }
  }
  // The version label, where TFrmMain::Build draws it.
  text(8, clientHeight - 18, m.RzLabel1.Caption);
  // An open list of the resolution box.
  for (const plat::app::Rect& r : plat::ui::OpenPopupParts()) add(r.left, r.top, r.width, r.height);
  return parts;
}

void TFrmGatehouseEx::DisplayChanged(int bitsPerPixel) {
  if (bitsPerPixel == bitsPerPixel_) return;
  bitsPerPixel_ = bitsPerPixel;
  UpdateSkin();
}

void TFrmGatehouseEx::ShowAndLink(TFrmMain& main) {
  // Only the address is kept, so the main form has to outlive each later frame.
  main_ = &main;
  form_->Window().Show();
  formsLinked_ = true;
}

void TFrmGatehouseEx::Render() {
  if (rendering_) return;  // a handler pumping messages inside a frame
  rendering_ = true;
  int bits = plat::ui::DisplayBitsPerPixel();
  // A depth of 0 is passed over: it neither replaces the stored depth nor reloads the skin.
  if (bits != 0) DisplayChanged(bits);
  try {
    form_->Render();
  } catch (...) {
    // Without this reset an exception would leave the flag set and each later Render would return
    // at once.
    rendering_ = false;
    throw;
  }
  rendering_ = false;
}

bool TFrmGatehouseEx::Settled() const { return form_->Settled(); }

void TFrmGatehouseEx::Build() {
  mainImage_.Draw(0, 0);
  if (main_) main_->Build();
  plat::ui::DragWindowByBackground(form_->Window());
  if (skinClear_) {
    std::vector<plat::app::Rect> parts = ControlParts();
    // The window is shaped again only when the parts differ from the last ones, for example when a
    // button changes to a picture with another outline or a label gets a new text.
    if (parts != controlParts_) {
      controlParts_ = std::move(parts);
      ApplyShape();
    }
  }
}

}  // namespace gatehouse
