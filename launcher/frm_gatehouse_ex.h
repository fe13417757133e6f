#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/appended_data.h"
#include "platform/app/window.h"
#include "platform/image/image.h"
#include "platform/ui/canvas.h"
#include "platform/ui/form.h"

namespace gatehouse {

class TFrmMain;

// Gives a decoded skin picture the alpha it is shown with: a PNG with alpha
// keeps its own; any other picture is opaque except, when the settings turn
// the colour key on, the pixels of the key colour, which become clear.
void SkinAlpha(plat::image::Picture& picture, const TLauncherSettings& settings);

// True when the skin picture, by its header, fits a screen of that size
// (without one, the largest window the programs show); otherwise fills
// *error, so that an oversized picture, or one whose header gives no size,
// is refused before it is decoded.
bool SkinFitsScreen(std::span<const uint8_t> picture, plat::app::Point screen, plat::image::Error* error);

// The background form: reads the data appended to the launcher's program
// file and shows the skin picture. The main form's controls are drawn over
// it in the same desktop window, which stands for the two forms laid exactly
// over each other. Where the skin is clear and no control lies, the window
// is shaped away: the desktop shows through and takes the clicks.
class TFrmGatehouseEx {
 public:
  // Reads the appended data of `program`; throws std::runtime_error with
  // the reason when it is missing or damaged.
  explicit TFrmGatehouseEx(const std::filesystem::path& program);
  ~TFrmGatehouseEx();
  TFrmGatehouseEx(const TFrmGatehouseEx&) = delete;
  TFrmGatehouseEx& operator=(const TFrmGatehouseEx&) = delete;

  const TLauncherSettings& LauncherSettings() const { return data_.Settings; }
  const std::vector<std::uint8_t>& OverlayZip() const { return data_.OverlayZip; }
  const std::vector<TResourceEntry>& Resources() const { return data_.Resources; }
  const std::filesystem::path& ProgramPath() const { return program_; }
  // The button pictures until the main form has loaded them.
  std::vector<std::uint8_t>& ButtonPictureBlock() { return data_.ButtonPictureBlock; }

  // The skin picture (empty without one or when it did not decode).
  const plat::ui::Picture& MainImage() const { return mainImage_; }
  int ClientWidth() const;
  int ClientHeight() const;
  bool FormsLinked() const { return formsLinked_; }
  int BitsPerPixel() const { return bitsPerPixel_; }

  // Shows the window and lays the main form over it.
  void ShowAndLink(TFrmMain& main);
  // (Re)applies the skin picture: the window takes the picture's size and
  // the shape of its pixels with alpha (whole without a picture).
  void UpdateSkin();
  // A change of the display: the skin is applied again when the colour depth changed.
  void DisplayChanged(int bitsPerPixel);
  // Draws one frame.
  void Render();
  // The last frame drew nothing new and no window event waits.
  bool Settled() const;

  plat::app::Window& Window() { return form_->Window(); }

  // The parts of the window that have pixels: the skin's pixels with alpha
  // and the main form's controls. Empty while the window is whole (no skin,
  // or a skin with no clear pixel).
  const std::vector<plat::app::Rect>& Shape() const { return shape_; }
  // True when the window system took the window's last change of shape;
  // false where windows cannot be shaped (no X).
  bool ShapeApplied() const { return shapeApplied_; }

 private:
  void Build();
  // Where the main form's controls draw, in this frame.
  std::vector<plat::app::Rect> ControlParts() const;
  // Gives the window the skin's shape joined with the controls' parts.
  void ApplyShape();

  std::filesystem::path program_;
  TAppendedData data_;
  bool backgroundIsPng_ = false;
  bool formsLinked_ = false;
  bool rendering_ = false;
  int bitsPerPixel_ = -1;
  TFrmMain* main_ = nullptr;
  std::unique_ptr<plat::ui::Form> form_;
  plat::ui::Picture mainImage_;  // after form_: goes before its form
  bool skinClear_ = false;                     // the skin has clear pixels
  std::vector<plat::app::Rect> skinParts_;     // its pixels with alpha
  std::vector<plat::app::Rect> controlParts_;  // as last shaped
  std::vector<plat::app::Rect> shape_;
  bool shapeApplied_ = false;
};

}  // namespace gatehouse
