#include "launcher/frm_gatehouse_ex.h"

#include <stdexcept>

#include "launcher/frm_main.h"
#include "launcher/text_helpers.h"
#include "platform/image/image.h"

namespace gatehouse {

namespace {
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
}  // namespace

TFrmGatehouseEx::TFrmGatehouseEx(const std::filesystem::path& program) : program_(program) {
  // FormCreate: the appended data, then the skin picture.
  formsLinked_ = false;
  bitsPerPixel_ = plat::ui::DisplayBitsPerPixel();
  std::string error;
  std::optional<TAppendedData> data = ReadAppendedData(program, &error);
  if (!data) throw std::runtime_error(error);
  data_ = std::move(*data);
  form_ = std::make_unique<plat::ui::Form>("Gatehouse", kDefaultWidth, kDefaultHeight);
  form_->Window().SetBordered(false);
  form_->Window().SetResizable(false);
  form_->OnBuild = [this] { Build(); };
  UpdateSkin();
  form_->Window().CenterOnScreen();
}

TFrmGatehouseEx::~TFrmGatehouseEx() {
  // The picture's texture lives in the form's context: drop it first.
  mainImage_.Clear();
}

int TFrmGatehouseEx::ClientWidth() const { return mainImage_.Empty() ? kDefaultWidth : mainImage_.Width(); }
int TFrmGatehouseEx::ClientHeight() const { return mainImage_.Empty() ? kDefaultHeight : mainImage_.Height(); }

void TFrmGatehouseEx::UpdateSkin() {
  const TLauncherSettings& s = data_.Settings;
  if (data_.Background.empty()) {
    mainImage_.Clear();
  } else {
    plat::image::Error error;
    std::optional<plat::image::Picture> picture = plat::image::Decode(data_.Background, &error);
    if (!picture) {
      DebugOut("skin picture does not decode: " + error.message);
      mainImage_.Clear();
    } else {
      backgroundIsPng_ = picture->source.format == plat::image::Format::Png;
      if (!backgroundIsPng_ || !picture->source.hasAlpha) {
        // Without alpha: the colour key (when set) becomes transparent, all else opaque.
        auto key = static_cast<uint32_t>(s.ColorKey);
        uint32_t keyArgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
        for (uint32_t& p : picture->pixels) {
          if (s.ColorKeyMode != 0 && (p & 0xFFFFFF) == keyArgb) {
            p = 0;
          } else {
            p |= 0xFF000000u;
          }
        }
      }
      mainImage_.Set(std::move(*picture));
    }
  }
  form_->Window().SetClientSize(ClientWidth(), ClientHeight());
}

void TFrmGatehouseEx::DisplayChanged(int bitsPerPixel) {
  if (bitsPerPixel == bitsPerPixel_) return;
  bitsPerPixel_ = bitsPerPixel;
  UpdateSkin();
}

void TFrmGatehouseEx::ShowAndLink(TFrmMain& main) {
  main_ = &main;
  form_->Window().Show();
  formsLinked_ = true;
}

void TFrmGatehouseEx::Render() {
  if (rendering_) return;  // a handler pumping messages inside a frame
  rendering_ = true;
  int bits = plat::ui::DisplayBitsPerPixel();
  if (bits != 0) DisplayChanged(bits);
  try {
    form_->Render();
  } catch (...) {
    rendering_ = false;
    throw;
  }
  rendering_ = false;
}

void TFrmGatehouseEx::Build() {
  mainImage_.Draw(0, 0);
  if (main_) main_->Build();
  plat::ui::DragWindowByBackground(form_->Window());
}

}  // namespace gatehouse
