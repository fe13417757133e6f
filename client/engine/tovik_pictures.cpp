#include "client/engine/tovik_impl.h"

void TTovikImpl::Texture_FromMemory(const void*, int, bool, TovikTexturePtr& Tex) {
  Tex.reset();
  SetError("Can't create texture");
}

void TTovikImpl::SaveScreenshot(const std::string& FileName) { SaveScreenshotAs(FileName, 0); }

void TTovikImpl::SaveScreenshotAs(const std::string&, int) {}
